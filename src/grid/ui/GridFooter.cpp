#include "grid/ui/GridFooter.h"

#include "grid/GridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView* view, GridModel* model, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_model(model)
{
    setObjectName(QStringLiteral("GridFooter"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView* header = view->horizontalHeader();
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize GridFooter::sizeHint() const
{
    return { 100, fontMetrics().height() + 8 };
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect().topLeft(), rect().topRight());
    QHeaderView* header = m_view->horizontalHeader();
    int offset = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        QString text = m_model->footerText(column);
        QRect cell(offset + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
        painter.setPen(palette().mid().color());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        if (text.isEmpty())
            continue;
        painter.setPen(palette().buttonText().color());
        painter.drawText(
            cell.adjusted(3, 0, -3, 0), int(m_model->columns()[column].alignment | Qt::AlignVCenter), text);
    }
}
