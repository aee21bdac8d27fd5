/*
 * Shows one reference list in a sortable single-column grid and offers adding, renaming, deleting
 * and exporting. Entries are read from the database once, at construction; after that each
 * successful edit is applied to the item model by hand, so grid and footer follow without a
 * reload. The grid displays a sorting proxy over that model, which makes grid rows and model rows
 * different numbers once a sort is active. Code that touches the model therefore works in source
 * rows and maps to or from the proxy.
 */
#include "lists/ui/ReferenceListWindow.h"

#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "lists/ui/ReferenceListDialog.h"
#include "settings/AppContext.h"
#include "sheet/SheetWriter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidth = 250;
// The id travels with the item under this role, since the grid has no column for it.
constexpr int kIdRole = Qt::UserRole + 1;

} // namespace

// The order matters: the tool bar goes in first because the width below is taken from layout item
// 0, and load() comes last because it needs the model attached to the grid and the footer in
// place.
ReferenceListWindow::ReferenceListWindow(Database& db, const ReferenceListDef& def, QWidget* parent)
    : QDialog(parent)
    , m_list(db, def)
    , m_model(new QStandardItemModel(0, 1, this))
    , m_sorted(new QSortFilterProxyModel(this))
    , m_grid(new QTableView(this))
    , m_footer(new QLabel(this))
{
    setObjectName(QString::fromLatin1(def.windowName));
    setWindowTitle(def.windowCaption());
    AccessibleNames::nameList(m_grid, QString::fromUtf8(def.noun));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar(layout);
    buildGrid();
    layout->addWidget(m_grid, 1);
    m_footer->setObjectName(QStringLiteral("FooterLbl"));
    m_footer->setFixedWidth(kColumnWidth);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_footer);
    // Wide enough for the whole tool bar, but at least 250 + 60 = 310.
    resize(qMax(layout->itemAt(0)->widget()->sizeHint().width(), kColumnWidth + 60), 420);
    load();
}

void ReferenceListWindow::buildToolBar(QLayout* layout)
{
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Ties caption, object name, icon and slot together for the four list commands. Close is added
    // separately because its slot belongs to QDialog and does not fit this pointer type.
    auto add = [this, bar](const char* name, const QString& text, void (ReferenceListWindow::*slot)(),
                   QStyle::StandardPixmap icon) {
        QAction* action = bar->addAction(style()->standardIcon(icon), text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    add("AddBtn", QStringLiteral("新增(&N)"), &ReferenceListWindow::addClick, QStyle::SP_FileDialogNewFolder);
    add("EditBtn", QStringLiteral("修改(&M)"), &ReferenceListWindow::modifyClick, QStyle::SP_FileDialogDetailedView);
    add("DelBtn", QStringLiteral("删除(&D)"), &ReferenceListWindow::deleteClick, QStyle::SP_TrashIcon);
    add("ExportBtn", QStringLiteral("导出(&E)"), &ReferenceListWindow::exportClick, QStyle::SP_DialogSaveButton);
    bar->addSeparator();
    QAction* close = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭(&X)"));
    close->setObjectName(QStringLiteral("CloseBtn"));
    connect(close, &QAction::triggered, this, &QDialog::close);
    layout->addWidget(bar);
}

void ReferenceListWindow::buildGrid()
{
    m_model->setHorizontalHeaderLabels({ m_list.def().columnTitle() });
    m_sorted->setSourceModel(m_model);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_sorted);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // The column has to exist by now, which it does because the model was created with one column
    // and attached above.
    m_grid->setColumnWidth(0, kColumnWidth);
    m_grid->setToolTip(QStringLiteral("双击修改，单击列表头进行排序"));
    // No sort until a title is clicked: the list starts in the order the entries were added.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    // Enabling sorting sorts at once by the indicator's column, so the indicator must already be
    // at -1 here.
    m_grid->setSortingEnabled(true);
    connect(m_grid, &QTableView::doubleClicked, this, &ReferenceListWindow::modifyClick);
}

// entries() returns the complete list before the first row is appended, so a database error leaves
// an empty grid and a footer of 0 rather than part of the list.
void ReferenceListWindow::load()
{
    m_model->removeRows(0, m_model->rowCount());
    try {
        for (const ReferenceEntry& entry : m_list.entries())
            appendRow(entry);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    if (m_model->rowCount() > 0)
        selectSourceRow(0);
    updateFooter();
}

// The model takes ownership of the item. The new row is last in the model, wherever the proxy then
// displays it.
void ReferenceListWindow::appendRow(const ReferenceEntry& entry)
{
    auto* item = new QStandardItem(entry.name);
    item->setData(entry.id, kIdRole);
    item->setTextAlignment(Qt::AlignCenter);
    m_model->appendRow(item);
}

// Takes a model row, not a grid row. With a sort active, model row 5 may be shown as grid row 2,
// so the index is mapped before it is used on the grid.
void ReferenceListWindow::selectSourceRow(int row)
{
    QModelIndex index = m_sorted->mapFromSource(m_model->index(row, 0));
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

void ReferenceListWindow::updateFooter()
{
    m_footer->setText(QStringLiteral("共%1条记录").arg(m_model->rowCount()));
}

// The reverse mapping, from the grid's current cell to the model row; -1 when nothing is current,
// as in an empty list.
int ReferenceListWindow::currentSourceRow() const
{
    QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_sorted->mapToSource(current).row() : -1;
}

// Returns a copy, so the entry remains usable after its row has been changed or removed.
std::optional<ReferenceEntry> ReferenceListWindow::currentEntry() const
{
    int row = currentSourceRow();
    if (row < 0)
        return std::nullopt;
    QStandardItem* item = m_model->item(row);
    return ReferenceEntry { item->data(kIdRole).toLongLong(), item->text() };
}

void ReferenceListWindow::addClick()
{
    ReferenceListDialog dialog(m_list, ReferenceListDialog::Mode::Add, {}, this);
    // The dialog stays open between entries, so this may fire several times in one run, adding a
    // row each time.
    connect(&dialog, &ReferenceListDialog::saved, this, &ReferenceListWindow::entryAdded);
    DialogRunner::run(dialog);
}

// Serves both the tool bar and a double click, and works on the grid's current row in either case.
void ReferenceListWindow::modifyClick()
{
    std::optional<ReferenceEntry> entry = currentEntry();
    if (!entry) {
        Messages::information(this, m_list.def().nothingToModifyText());
        return;
    }
    ReferenceListDialog dialog(m_list, ReferenceListDialog::Mode::Modify, *entry, this);
    connect(&dialog, &ReferenceListDialog::saved, this, &ReferenceListWindow::entryRenamed);
    DialogRunner::run(dialog);
}

void ReferenceListWindow::entryAdded(const ReferenceEntry& entry)
{
    appendRow(entry);
    // The row just appended is the last model row; selecting it scrolls it into view even when the
    // sort puts it elsewhere.
    selectSourceRow(m_model->rowCount() - 1);
    updateFooter();
}

// Finds the row by id rather than by the current selection or the old text. The loop runs over
// model rows, which keep their positions when the new text moves the entry in the sorted grid.
void ReferenceListWindow::entryRenamed(const ReferenceEntry& entry)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row);
        if (item->data(kIdRole).toLongLong() == entry.id)
            item->setText(entry.name);
    }
}

void ReferenceListWindow::deleteClick()
{
    std::optional<ReferenceEntry> entry = currentEntry();
    if (!entry) {
        Messages::information(this, m_list.def().nothingToDeleteText());
        return;
    }
    if (!Messages::question(this, m_list.def().deleteQuestion(entry->name)))
        return;
    // The database row goes first; if that fails, the grid keeps its row and still matches the
    // table.
    try {
        m_list.remove(entry->id);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    int row = currentSourceRow();
    m_model->removeRow(row);
    // The entry that moved into the freed model row becomes current, or the new last one. Deleting
    // row 2 of three leaves two rows, and min(2, 1) selects row 1; deleting row 0 selects row 0
    // again.
    if (m_model->rowCount() > 0)
        selectSourceRow(qMin(row, m_model->rowCount() - 1));
    updateFooter();
}

void ReferenceListWindow::exportClick()
{
    const ReferenceListDef& def = m_list.def();
    if (m_model->rowCount() == 0) {
        Messages::information(this, def.nothingToExportText());
        return;
    }
    QString folder = app().folder().excelFolder();
    // Created beforehand so that the suggested file path lies in a folder that exists.
    QDir().mkpath(folder);
    QFileDialog dialog(this, QStringLiteral("导出Excel文件"), QDir(folder).filePath(def.columnTitle() + ".xlsx"),
        QStringLiteral("Excel files (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed file name has no extension.
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().first();

    bool written;
    // Declared outside the block below because its error text is needed after the busy cursor has
    // gone.
    SheetWriter writer({ def.columnTitle() });
    {
        BusyCursor busy;
        writer.setColumnWidth(0, kColumnWidth);
        // The rows as the grid shows them, in its sort order.
        for (int row = 0; row < m_sorted->rowCount(); ++row)
            writer.addRow({ m_sorted->index(row, 0).data().toString() });
        written = writer.write(path);
    }
    if (!written) {
        Messages::error(this, writer.errorString());
        return;
    }
    if (Messages::question(this, QStringLiteral("数据导出成功！现在要打开查看吗？")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
