/*
 * Builds the list window that a module's descriptor describes and runs its commands. The
 * constructor makes model, grid and tool bar and then reads the list. The model's source is the
 * state the commands share: search and due lists replace it, and showList puts the full listing
 * back. Add, edit and the row command check the right, open an entry dialog and let its saved
 * signal bring the list up to date through rowSaved. Rows are followed across a re-read by key,
 * because row numbers can shift.
 */
#include "subrecords/ui/SubrecordListWindow.h"

#include "access/ui/RequireRight.h"
#include "base/Clock.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/ChangeNotices.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/RevealedValues.h"
#include "privacy/ui/MaskedColumns.h"
#include "privacy/ui/RevealCommands.h"
#include "records/FieldCaptions.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"
#include "settings/LiveDatabase.h"
#include "sheet/ui/ListExportCommands.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/ui/SubrecordEntryDialog.h"
#include "subrecords/ui/SubrecordSearchDialog.h"

#include <QDate>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The order of steps matters: buildToolBar connects to the grid's selection model and to m_model,
// so both must exist before it runs. The descriptor is kept by reference and must outlive the
// window.
SubrecordListWindow::SubrecordListWindow(const SubrecordModule& module, QWidget* parent)
    : QDialog(parent)
    , m_module(module)
    , m_model(new GridModel(liveDatabase(), this))
{
    setObjectName(module.listWindow);
    setWindowTitle(module.listCaption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_model->setFooter(module.footer);
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_grid = new DataGrid(m_model, this);
    m_grid->view()->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->view()->setToolTip(module.listHint);
    AccessibleNames::nameList(m_grid->view(), AccessibleNames::subjectOf(module.listCaption));
    buildToolBar(tools);
    // Must be set before showList, because applyCaptions hands it to maskedColumns along with the
    // columns.
    m_revealed = std::make_shared<RevealedValues>();
    // Without the employee link there are no joined baseinfo columns, so the name column is passed
    // empty.
    installGridReveal(this, m_grid,
        { module.table, module.table, module.numberColumn(),
            module.employeeLink ? QStringLiteral("baseinfo.Name") : QString() },
        m_revealed.get());
    // Activating a row edits it only in modules that allow editing. EditBtnClick tests canEdit
    // again because the tool bar button reaches it without this check.
    if (module.canEdit)
        connect(m_grid, &DataGrid::rowActivated, this, &SubrecordListWindow::EditBtnClick);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    resize(960, 560);
    showList();
    followOtherClerks();
}

// On a shared archive the list is read again when another clerk changes its rows.
void SubrecordListWindow::followOtherClerks()
{
    ChangeNotices* notices = ChangeNotices::program();
    // Without a notice source the window still works, but its list changes only through its own
    // commands.
    if (!notices)
        return;
    auto follow = [this] {
        // The key is taken before the refresh because positions shift. If the current row is row 4
        // with key 17 and another clerk's row appears above it, rowOfKey(17) gives 5 afterwards
        // and that row is selected. If the key is gone, no row is selected here.
        const qint64 key = m_model->rowKey(currentRowWithData());
        try {
            m_model->refresh();
        } catch (const DbError&) {
            return; // left for the next notice or 刷新: a background re-read does not interrupt
        }
        const int row = key > 0 ? m_model->rowOfKey(key) : -1;
        if (row >= 0)
            m_grid->selectRow(row);
    };
    // The module's table name is lowered before the lookup, so notices are expected to carry
    // lower-case names. Changes to baseinfo count too, since the rows can show joined employee
    // columns.
    connect(notices, &ChangeNotices::changed, this, [this, follow](const QStringList& tables) {
        if (tables.contains(m_module.table.toLower()) || tables.contains(QStringLiteral("baseinfo")))
            follow();
    });
    // This signal is followed without a table test, so the list is read again whatever was
    // changed.
    connect(notices, &ChangeNotices::resynced, this, follow);
}

namespace {

// The same pictures as the main tool bar's commands of the same kind.
QStyle::StandardPixmap iconOf(ToolCommand::Kind kind)
{
    using Kind = ToolCommand::Kind;
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // kind that has no picture yet. Close leaves the switch and takes the icon below it.
    switch (kind) {
    case Kind::Add:
        return QStyle::SP_FileDialogNewFolder;
    case Kind::Edit:
        return QStyle::SP_FileDialogDetailedView;
    case Kind::Delete:
        return QStyle::SP_TrashIcon;
    case Kind::Row:
        return QStyle::SP_DialogApplyButton;
    case Kind::Search:
        return QStyle::SP_FileDialogContentsView;
    case Kind::Refresh:
        return QStyle::SP_BrowserReload;
    case Kind::Export:
        return QStyle::SP_DialogSaveButton;
    case Kind::Due:
        return QStyle::SP_MessageBoxInformation;
    case Kind::Print:
        return QStyle::SP_FileIcon;
    case Kind::Design:
        return QStyle::SP_FileDialogInfoView;
    case Kind::Close:
    case Kind::Separator:
        break;
    }
    return QStyle::SP_DialogCloseButton;
}

} // namespace

QToolButton* SubrecordListWindow::addButton(QToolBar* tools, const ToolCommand& command)
{
    auto* button = new QToolButton(tools);
    button->setObjectName(command.objectName);
    button->setText(command.text);
    button->setIcon(style()->standardIcon(iconOf(command.kind)));
    // A QToolBar does not pass its button style on to a QToolButton added with addWidget, so the
    // style is set here again.
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (!command.hint.isEmpty())
        button->setToolTip(command.hint);
    tools->addWidget(button);
    return button;
}

// Goes through the module's commands in order and makes a button or separator for each. Close and
// Due are wired by hand; the other kinds get a member function from slotOf.
void SubrecordListWindow::buildToolBar(QToolBar* tools)
{
    using Kind = ToolCommand::Kind;
    using Slot = void (SubrecordListWindow::*)();
    // Kinds without a case here yield a null pointer, so they must be handled before the final
    // connect below. A new kind of command needs a case here or a branch of its own.
    auto slotOf = [](Kind kind) -> Slot {
        switch (kind) {
        case Kind::Add:
            return &SubrecordListWindow::AddBtnClick;
        case Kind::Edit:
            return &SubrecordListWindow::EditBtnClick;
        case Kind::Delete:
            return &SubrecordListWindow::DeleteBtnClick;
        case Kind::Row:
            return &SubrecordListWindow::RowCommandClick;
        case Kind::Search:
            return &SubrecordListWindow::SearchBtnClick;
        case Kind::Refresh:
            return &SubrecordListWindow::RefreshBtnClick;
        case Kind::Export:
            return &SubrecordListWindow::ExportBtnClick;
        case Kind::Print:
            return &SubrecordListWindow::PrintBtnClick;
        case Kind::Design:
            return &SubrecordListWindow::PrintEditBtnClick;
        default:
            return nullptr;
        }
    };
    for (const ToolCommand& command : m_module.toolBar()) {
        if (command.kind == Kind::Separator) {
            tools->addSeparator();
            continue;
        }
        QToolButton* button = addButton(tools, command);
        if (command.kind == Kind::Close) {
            connect(button, &QToolButton::clicked, this, &QDialog::reject);
        } else if (command.kind == Kind::Due) {
            if (!m_module.due)
                continue;
            const DueReminders& due = *m_module.due;
            // A single due list opens straight from the button. With several, the button drops
            // down a menu, and its second entry, for example, calls showDue(1).
            if (due.lists.size() == 1) {
                connect(button, &QToolButton::clicked, this, [this] { showDue(0); });
                continue;
            }
            auto* menu = new QMenu(button);
            // The index is captured by value, since the entry is triggered long after the loop has
            // ended.
            for (int i = 0; i < due.lists.size(); ++i)
                connect(menu->addAction(due.lists[i].menuText), &QAction::triggered, this, [this, i] { showDue(i); });
            button->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(button, &QToolButton::clicked, this, slotOf(command.kind));
            if (command.kind == Kind::Row)
                m_rowCommandButton = button;
        }
    }
    // The pointer stays null when the module's tool bar has no row command. followCurrentRow is
    // connected only inside this test, which is why it can use the pointer unchecked.
    if (m_rowCommandButton) {
        // The row command follows the current row, whether it was reached by mouse or keys.
        connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SubrecordListWindow::followCurrentRow);
        // These two connections are needed besides currentChanged. A re-read can change the values
        // the command depends on while the current row stays the same, and a selection model that
        // is reset does not emit currentChanged.
        connect(m_model, &GridModel::rowsReloaded, this, &SubrecordListWindow::followCurrentRow);
        connect(m_model, &QAbstractItemModel::modelReset, this, &SubrecordListWindow::followCurrentRow);
    }
}

DataGrid* SubrecordListWindow::grid() const
{
    return m_grid;
}

GridModel* SubrecordListWindow::model() const
{
    return m_model;
}

const SubrecordModule& SubrecordListWindow::module() const
{
    return m_module;
}

// An empty right means the command needs none. Otherwise requireRight is asked on each call and
// nothing is remembered between commands.
bool SubrecordListWindow::allowed(const QString& right)
{
    return right.isEmpty() || requireRight(this, right);
}

// The captions are loaded from the database on each call, so a field renamed meanwhile shows its
// new caption the next time showList runs.
void SubrecordListWindow::applyCaptions()
{
    std::vector<GridColumn> columns
        = maskedColumns(m_module.gridColumns(FieldCaptions::load(app().db())), m_module.table, m_revealed);
    const std::vector<GridColumn>& shown = m_model->columns();
    // Differing counts make this false at once and the loop never starts. With 5 columns shown and
    // 7 new ones, shown[5] is therefore not read.
    bool same = shown.size() == columns.size();
    for (size_t i = 0; same && i < columns.size(); ++i)
        same = shown[i].caption == columns[i].caption;
    // Setting the columns again would undo the user's widths and moves.
    if (!same)
        m_model->setColumns(columns);
}

// Columns are set before the source. If loading the captions fails, setSource is skipped and the
// model keeps the source it had.
void SubrecordListWindow::showList()
{
    BusyCursor busy;
    try {
        applyCaptions();
        m_model->setSource(SubrecordQueries(m_module).listing());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

// Refreshing also leaves a search or due list, because showList sets the full listing as the
// source again.
void SubrecordListWindow::RefreshBtnClick()
{
    showList();
}

// An empty list gives -1 whatever the grid reports as current. Callers take a negative row as "no
// row" and show their own text for it.
int SubrecordListWindow::currentRowWithData() const
{
    return m_model->rowCount() == 0 ? -1 : m_grid->currentRow();
}

// A command without an appliesTo test fits any existing row. Otherwise the test asks for fields by
// name and gets the values the model holds, which can be older than the stored ones.
bool SubrecordListWindow::rowCommandApplies(int row) const
{
    if (!m_module.rowCommand || row < 0)
        return false;
    if (!m_module.rowCommand->appliesTo)
        return true;
    return m_module.rowCommand->appliesTo([this, row](const QString& field) { return m_model->value(row, field); });
}

void SubrecordListWindow::followCurrentRow()
{
    int row = currentRowWithData();
    // With no row (an empty list) the command stays enabled and says there is nothing to do.
    m_rowCommandButton->setEnabled(row < 0 || rowCommandApplies(row));
}

// A keepKey of 0 selects nothing, as after a deletion. A key that is not in the list after the
// re-read leaves the selection alone too.
void SubrecordListWindow::reread(qint64 keepKey)
{
    try {
        m_model->refresh();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    int row = keepKey > 0 ? m_model->rowOfKey(keepKey) : -1;
    if (row >= 0)
        m_grid->selectRow(row);
}

// Called from the dialog's saved signal, so possibly many times for one adding dialog, once for
// each row it writes. An added row has no place in the list yet, hence the full re-read.
void SubrecordListWindow::rowSaved(const SubrecordEntryDialog& dialog, qint64 id)
{
    if (dialog.adding()) {
        reread(id);
        return;
    }
    // An edited row is read again where it stands, so it stays in a search or due list.
    try {
        m_model->reloadRow(id);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void SubrecordListWindow::AddBtnClick()
{
    if (!m_module.canAdd || !allowed(m_module.rights.add))
        return;
    SubrecordEntryDialog entry(m_module, 0, this);
    // The reference to entry holds because only entry's own signal runs this lambda, and the
    // connection ends when entry is destroyed.
    connect(&entry, &SubrecordEntryDialog::saved, this, [this, &entry](qint64 id) { rowSaved(entry, id); });
    DialogRunner::run(entry);
}

void SubrecordListWindow::EditBtnClick()
{
    if (!m_module.canEdit || !allowed(m_module.rights.edit))
        return;
    int row = currentRowWithData();
    if (row < 0) {
        Messages::information(this, m_module.texts.nothingToEdit);
        return;
    }
    // The dialog gets the record's key and not its row number, which can change while the dialog
    // is open.
    SubrecordEntryDialog entry(m_module, m_model->rowKey(row), this);
    connect(&entry, &SubrecordEntryDialog::saved, this, [this, &entry](qint64 id) { rowSaved(entry, id); });
    DialogRunner::run(entry);
}

// The right comes from the row command itself, not from the module's general rights.
void SubrecordListWindow::RowCommandClick()
{
    if (!m_module.rowCommand || !allowed(m_module.rowCommand->right))
        return;
    int row = currentRowWithData();
    if (row < 0) {
        Messages::information(this, m_module.rowCommand->nothingText);
        return;
    }
    qint64 key = m_model->rowKey(row);
    try {
        // The stored row decides, not what the list showed when it was read.
        m_model->reloadRow(key);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // The position is looked up again after the reload. If the row is gone, or another clerk's
    // change means the command no longer fits, rowCommandApplies returns false and no dialog
    // opens.
    row = m_model->rowOfKey(key);
    if (!rowCommandApplies(row))
        return;
    SubrecordEntryDialog entry(m_module, key, this, EntryMode::RowCommand);
    connect(&entry, &SubrecordEntryDialog::saved, this, [this, &entry](qint64 id) { rowSaved(entry, id); });
    DialogRunner::run(entry);
}

void SubrecordListWindow::DeleteBtnClick()
{
    if (!allowed(m_module.rights.remove))
        return;
    int row = currentRowWithData();
    if (row < 0) {
        Messages::information(this, m_module.texts.nothingToDelete);
        return;
    }
    // A module can name the field that identifies the row in the question; otherwise the
    // employee's name is used. A module without the employee link has to name its own.
    QString nameField = m_module.deleteNameField.isEmpty() ? QStringLiteral("baseinfo.Name") : m_module.deleteNameField;
    QString name = m_model->value(row, nameField).toString();
    if (!Messages::question(this, m_module.deleteQuestion(name)))
        return;
    try {
        SubrecordStore(app().db(), m_module).remove(m_model->rowKey(row));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    reread(0);
    // The selection stays at the same position or moves to the new last row. Deleting row 4 of
    // five rows (0 to 4) leaves four, and qMin(4, 3) selects row 3. An empty list selects nothing.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(qMin(row, m_model->rowCount() - 1));
}

// The dialog only prepares the source; it is read here, so database errors are reported by this
// window. Cancelling leaves the list as it was.
void SubrecordListWindow::SearchBtnClick()
{
    SubrecordSearchDialog search(m_module, this);
    if (DialogRunner::run(search) != QDialog::Accepted || !search.result())
        return;
    BusyCursor busy;
    try {
        m_model->setSource(*search.result());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void SubrecordListWindow::showDue(int list)
{
    if (!m_module.due || list < 0 || list >= m_module.due->lists.size())
        return;
    try {
        // The cursor object lives only inside the try block, so it is gone before either message
        // below is shown.
        BusyCursor busy;
        int days = SubrecordQueries::duePeriod(app().db(), m_module, list);
        m_model->setSource(SubrecordQueries(m_module).due(list, Clock::today(), days));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // Reached only after a successful read, so a failed one is not reported as an empty due list.
    if (m_model->rowCount() == 0)
        Messages::information(this, m_module.due->lists[list].emptyText);
}

void SubrecordListWindow::ExportBtnClick()
{
    exportGrid(
        this, m_grid, { m_module.texts.exportQuestion, m_module.texts.exportFileName, m_module.texts.nothingToExport });
}

void SubrecordListWindow::PrintBtnClick()
{
    if (m_model->rowCount() == 0) {
        Messages::information(this, m_module.texts.nothingToPrint);
        return;
    }
    const SubrecordModule::Report& report = m_module.report;
    if (!checkReportTemplate(this, report.templateFile))
        return;
    QMap<QString, QString> named;
    QStringList fields;
    try {
        // Comes before the row count and the report data are taken, so that both include rows the
        // model had not fetched yet.
        m_model->fetchAll();
        // The captions are read from the database only if the template has objects that show them.
        if (!report.captionObjects.isEmpty()) {
            FieldCaptions captions = FieldCaptions::load(app().db());
            for (const auto& [object, column] : report.captionObjects)
                named.insert(object, captions.caption(column));
        }
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // Inserting into the map replaces an existing entry, so the order sets the precedence: a fixed
    // text wins over a caption for the same object, and the count below wins over both.
    for (const auto& [object, text] : report.textObjects)
        named.insert(object, text);
    if (!report.countObject.isEmpty())
        named.insert(report.countObject, report.countPrefix + QString::number(m_model->rowCount()));
    // The fields come from the module, not from the grid, so columns the user has moved do not
    // change the report.
    for (const ModuleColumn& column : m_module.columns)
        fields << column.name;
    showReportPreview(
        this, report.templateFile, ReportData::fromModel(*m_model, fields, GridModel::OutputTextRole), named);
}

void SubrecordListWindow::PrintEditBtnClick()
{
    designReport(this, m_module.report.templateFile, m_module.rights.design);
}
