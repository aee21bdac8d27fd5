/*
 * Paints an image or, without one, a caption inside a sunken frame, and turns a left click into a
 * signal. setImage stores the picture and schedules a repaint, which asks pictureRect where to
 * draw.
 */
#include "records/ui/PhotoBox.h"

#include <QMouseEvent>
#include <QPainter>

PhotoBox::PhotoBox(const QString& emptyText, QWidget* parent)
    : QFrame(parent)
    , m_emptyText(emptyText)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PhotoBox::setImage(const QImage& image)
{
    m_image = image;
    update();
}

QImage PhotoBox::image() const
{
    return m_image;
}

bool PhotoBox::hasImage() const
{
    return !m_image.isNull();
}

QRect PhotoBox::pictureRect() const
{
    QRect area = contentsRect();
    if (m_image.isNull())
        return area;
    // A 200x100 picture in a 100x100 area becomes 100x50 and is then centred; a small picture is
    // enlarged in the same way.
    QSize size = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    return target;
}

void PhotoBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(contentsRect(), Qt::AlignCenter, m_emptyText);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_image);
}

void PhotoBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing the button outside the box cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}
