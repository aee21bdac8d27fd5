/*
 * Shows one label per model column beneath a table view and keeps each under its column. Two paths
 * lead here: refresh() reads texts and captions from the model and then places the labels, while
 * header changes, scrolling and resizing only place them again. Both the labels and the painted
 * separators take their positions from cellRect(), so they stay in line.
 */
#include "grid/ui/GridFooter.h"

#include "grid/GridModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView* view, GridModel* model, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_model(model)
{
    setObjectName(QStringLiteral("GridFooter"));
    setAccessibleName(QStringLiteral("合计行"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView* header = view->horizontalHeader();
    auto replace = [this] { place(); };
    connect(header, &QHeaderView::sectionResized, this, replace);
    connect(header, &QHeaderView::sectionMoved, this, replace);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, replace);
}

QSize GridFooter::sizeHint() const
{
    // The width is nominal, as the size policy lets the footer expand; the height follows the
    // font.
    return { 100, fontMetrics().height() + 8 };
}

QRect GridFooter::cellRect(int column) const
{
    QHeaderView* header = m_view->horizontalHeader();
    // Section positions count from the header's own viewport, so the frame and a visible row
    // header are added: with a frame of 1, no row header and a section at 120, the cell starts at
    // 121. Scrolling is already contained in the section position.
    int offset = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    return { offset + header->sectionViewportPosition(column), 0, header->sectionSize(column), height() };
}

// Brings the number of labels to the number of columns, reusing those that exist, then fills them
// all.
void GridFooter::refresh()
{
    int columns = m_model->columnCount();
    while (int(m_cells.size()) > columns) {
        delete m_cells.back();
        m_cells.pop_back();
    }
    while (int(m_cells.size()) < columns)
        m_cells.push_back(new QLabel(this));
    for (int column = 0; column < columns; ++column) {
        QLabel* cell = m_cells[column];
        const GridColumn& described = m_model->columns()[column];
        cell->setObjectName(QStringLiteral("GridFooter_") + described.field);
        cell->setAccessibleDescription(described.caption);
        cell->setText(m_model->footerText(column));
        cell->setAlignment(described.alignment | Qt::AlignVCenter);
    }
    // Must follow the texts, because place() hides labels that are empty.
    place();
    update();
}

QString GridFooter::cellText(int column) const
{
    return column >= 0 && column < int(m_cells.size()) ? m_cells[column]->text() : QString();
}

void GridFooter::place()
{
    QHeaderView* header = m_view->horizontalHeader();
    for (int column = 0; column < int(m_cells.size()); ++column) {
        QLabel* cell = m_cells[column];
        // The header can have fewer sections than there are labels, so the count is tested before
        // the section is asked about.
        bool shown = column < header->count() && !header->isSectionHidden(column) && !cell->text().isEmpty();
        // Leaves 3 pixels free on each side: a cell at 121, 80 wide, gives a label at 124, 74
        // wide.
        cell->setGeometry(cellRect(column).adjusted(3, 0, -3, 0));
        cell->setVisible(shown);
    }
    update();
}

void GridFooter::resizeEvent(QResizeEvent*)
{
    place();
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect().topLeft(), rect().topRight());
    QHeaderView* header = m_view->horizontalHeader();
    // Separators are drawn for columns without a text too, so the grid's lines run on through the
    // footer.
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column)) {
            QRect cell = cellRect(column);
            painter.drawLine(cell.topRight(), cell.bottomRight());
        }
    }
}
