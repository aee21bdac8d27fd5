/*
 * Shows a frame that the left mouse button drags about, with both new bounds and drag steps
 * passing through moveWithin.
 */
#include "records/ui/CropFrame.h"

#include <QMouseEvent>
#include <QPainter>

CropFrame::CropFrame(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeAllCursor);
}

void CropFrame::setBounds(const QRect& bounds)
{
    m_bounds = bounds;
    moveWithin(pos());
}

// QRect::right() is the last pixel inside, hence the + 1: bounds from 0 to 199 and a width of 50
// allow a left edge up to 150.
void CropFrame::moveWithin(const QPoint& point)
{
    // A frame larger than the picture starts at the picture's edge.
    int left = std::max(m_bounds.left(), std::min(point.x(), m_bounds.right() + 1 - width()));
    int top = std::max(m_bounds.top(), std::min(point.y(), m_bounds.bottom() + 1 - height()));
    move(left, top);
}

void CropFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 1, Qt::DashDotDotLine));
    // Without the -1 the right and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CropFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_grip = event->position().toPoint();
}

void CropFrame::mouseMoveEvent(QMouseEvent* event)
{
    // The event position is relative to the moving frame, so the distance from the grip is the
    // step still to go.
    if (m_dragging)
        moveWithin(pos() + event->position().toPoint() - m_grip);
}

void CropFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}
