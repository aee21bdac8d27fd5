/*
 * Shows a GridModel in a table view with a footer below it and keeps both in step with the model.
 * Title clicks go straight to the model's sorting, while its signals come back to reapply columns,
 * redraw the footer or report a failed read. Column widths and positions changed by the user live
 * in the view's header, from where columnStates collects them.
 */
#include "grid/ui/DataGrid.h"

#include "base/ui/Messages.h"
#include "grid/GridModel.h"
#include "grid/ui/GridFindDialog.h"
#include "grid/ui/GridFooter.h"

#include <QHeaderView>
#include <QSet>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

DataGrid::DataGrid(GridModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_view(new QTableView(this))
{
    m_view->setModel(model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    // One fixed height for all rows spares the view from measuring the contents of a long list.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->hide();
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // The header reports the logical section, which is the model's column even after columns were
    // dragged elsewhere.
    connect(header, &QHeaderView::sectionClicked, model, &GridModel::toggleSortLevel);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });

    m_footer = new GridFooter(m_view, model, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    auto* find = new QShortcut(QKeySequence::Find, this);
    // Works only while the focus is inside this grid, so several grids in one window do not
    // compete for the key.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &DataGrid::openFind);
    // The model resets only in setColumns; a refresh removes and inserts rows, so widths set by
    // the user survive it.
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    connect(model, &GridModel::rowsReloaded, this, &DataGrid::updateFooter);
    connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::updateFooter);
    // Queued: the failed read may sit inside the view's own scrolling or layout code.
    connect(
        model, &GridModel::readFailed, this, [this](const QString& message) { Messages::error(this, message); },
        Qt::QueuedConnection);
    // The model may have had its columns before this widget existed, and no reset would announce
    // them.
    applyColumns();
}

GridModel* DataGrid::model() const
{
    return m_model;
}

QTableView* DataGrid::view() const
{
    return m_view;
}

void DataGrid::applyColumns()
{
    const auto& columns = m_model->columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        // A width of 0 means none is given, so the view's own width stays.
        if (columns[i].width > 0)
            m_view->setColumnWidth(i, columns[i].width);
        m_view->setColumnHidden(i, !columns[i].visible);
    }
    updateFooter();
}

std::vector<DataGrid::ColumnState> DataGrid::columnStates() const
{
    std::vector<ColumnState> states;
    const auto& columns = m_model->columns();
    QHeaderView* header = m_view->horizontalHeader();
    // The visual index is the place on screen: a third column dragged to the front reports 0. A
    // hidden section reports size 0, so widths are meaningful for visible columns only.
    for (int i = 0; i < int(columns.size()); ++i)
        states.push_back(
            { columns[i].field, header->sectionSize(i), header->visualIndex(i), !header->isSectionHidden(i) });
    return states;
}

int DataGrid::currentRow() const
{
    QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        return current.row();
    // With no current cell the first row stands in, and -1 is returned only for an empty list.
    return m_model->rowCount() > 0 ? 0 : -1;
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order, so the rows are sorted from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> DataGrid::selectedRowsInSelectionOrder() const
{
    QList<int> rows;
    // Several ranges can cover the same row, which must be listed once, at its first place.
    // Selecting rows 5 to 6 and then 2 gives ranges read as 5, 6, 2, where selectedRows returns 2,
    // 5, 6.
    QSet<int> seen;
    for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!seen.contains(row)) {
                seen.insert(row);
                rows << row;
            }
        }
    }
    return rows;
}

void DataGrid::selectRow(int row)
{
    m_view->selectRow(row);
}

void DataGrid::openFind()
{
    GridFindDialog::openFor(this);
}

void DataGrid::updateFooter()
{
    m_footer->refresh();
}
