/*
 * Lists the archive of resigned staff and runs the commands on it: search, refresh, delete, export
 * and printing. The grid and the commands share one GridModel; a refresh or a search gives it a
 * new source, and the commands turn grid rows into record keys through it. The constructor builds
 * the tool bar and grid first and then loads the list by calling the refresh command itself.
 * Database errors in loading and deleting are caught here and shown as messages, so the dialog
 * stays usable.
 */
#include "changes/ui/Tfrmlizhi_history.h"

#include "access/ui/RequireRight.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "changes/ResignedArchive.h"
#include "db/DbError.h"
#include "grid/GridLayout.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/ui/MaskedColumns.h"
#include "records/StaffReport.h"
#include "records/ui/Tfrmbasesearch.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"
#include "settings/LiveDatabase.h"
#include "sheet/ui/ListExportCommands.h"

#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by both print commands, so the printed list has the same title and empty text whichever
// one is used.
StaffPrintOptions printOptions()
{
    StaffPrintOptions options;
    options.emptyText = QStringLiteral("没有要打印的数据！");
    options.right.clear();
    options.sheetTitle = QStringLiteral("离职人员历史档案信息表");
    return options;
}

} // namespace

Tfrmlizhi_history::Tfrmlizhi_history(QWidget* parent)
    : QDialog(parent)
    , m_model(new GridModel(liveDatabase(), this))
{
    setObjectName(QStringLiteral("Tfrmlizhi_history"));
    setWindowTitle(QStringLiteral("离职员工历史档案信息"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_model->setFooter({ { QStringLiteral("BID"), GridFooterCell::Kind::Text, QStringLiteral("合计：") },
        { QStringLiteral("Name"), GridFooterCell::Kind::Count, {} } });
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildToolBar(tools);
    m_grid = new DataGrid(m_model, this);
    m_grid->view()->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->view()->setToolTip(QStringLiteral("点击列头进行排序"));
    AccessibleNames::nameList(m_grid->view(), QStringLiteral("离职员工历史档案"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    resize(960, 560);
    // Has to come last: it applies columns to m_grid, which must exist by then.
    RefreshBtnClick();
}

QToolButton* Tfrmlizhi_history::addButton(QToolBar* tools, const QString& name, const QString& text)
{
    auto* button = new QToolButton(tools);
    button->setObjectName(name);
    button->setText(text);
    tools->addWidget(button);
    return button;
}

void Tfrmlizhi_history::buildToolBar(QToolBar* tools)
{
    using Slot = void (Tfrmlizhi_history::*)();
    // Adds a button wired to a member function of this class. Print, which opens a menu, and
    // close, which goes to a QDialog slot, do not fit that signature and call addButton directly.
    auto command = [this, tools](const QString& name, const QString& text, Slot slot) {
        connect(addButton(tools, name, text), &QToolButton::clicked, this, slot);
    };
    command(QStringLiteral("DeleteBtn"), QStringLiteral("删除"), &Tfrmlizhi_history::DeleteBtnClick);
    tools->addSeparator();
    command(QStringLiteral("SearchBtn"), QStringLiteral("查找"), &Tfrmlizhi_history::SearchBtnClick);
    command(QStringLiteral("RefreshBtn"), QStringLiteral("刷新"), &Tfrmlizhi_history::RefreshBtnClick);
    command(QStringLiteral("ExportBtn"), QStringLiteral("导出Excel"), &Tfrmlizhi_history::ExportBtnClick);
    tools->addSeparator();
    QToolButton* print = addButton(tools, QStringLiteral("PrintBtn"), QStringLiteral("报表打印"));
    // setMenu takes no ownership, so the menu is given the print button as parent and is deleted
    // with it.
    auto* menu = new QMenu(print);
    QAction* selected = menu->addAction(QStringLiteral("打印选中行"));
    selected->setObjectName(QStringLiteral("PrintSelected"));
    connect(selected, &QAction::triggered, this, &Tfrmlizhi_history::PrintSelectedClick);
    QAction* all = menu->addAction(QStringLiteral("打印全部行"));
    all->setObjectName(QStringLiteral("PrintAll"));
    connect(all, &QAction::triggered, this, &Tfrmlizhi_history::PrintAllClick);
    print->setMenu(menu);
    // Pressing the button opens the menu at once; the button has no action of its own, only the
    // two entries have.
    print->setPopupMode(QToolButton::InstantPopup);
    command(QStringLiteral("PrintEditBtn"), QStringLiteral("报表设计"), &Tfrmlizhi_history::PrintEditBtnClick);
    tools->addSeparator();
    connect(addButton(tools, QStringLiteral("CloseBtn"), QStringLiteral("关闭")), &QToolButton::clicked, this,
        &QDialog::reject);
}

DataGrid* Tfrmlizhi_history::grid() const
{
    return m_grid;
}

GridModel* Tfrmlizhi_history::model() const
{
    return m_model;
}

// The main grid's column settings, read afresh on every show and refresh.
void Tfrmlizhi_history::applyGridLayout()
{
    // The stored layout passes through maskedColumns before the model gets it. Columns set on the
    // model by another path would skip that step.
    m_model->setColumns(
        maskedColumns(GridLayout::gridColumns(GridLayout::load(app().db())), QStringLiteral("baseinfo")));
    m_grid->applyColumns();
}

// Points the model at the archive rows matching the filter. An error is shown over the given
// window, which is the search dialog when the call comes from there, and the result is then false.
bool Tfrmlizhi_history::showRows(QWidget* window, const StaffFilter& filter)
{
    try {
        BusyCursor busy;
        m_model->setSource(ResignedArchive::listing(filter));
    } catch (const DbError& error) {
        Messages::error(window, error.message());
        return false;
    }
    return true;
}

void Tfrmlizhi_history::RefreshBtnClick()
{
    // A layout that cannot be read is reported but does not stop the refresh: the rows are still
    // loaded, under the columns the model already has.
    try {
        applyGridLayout();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    // Refreshing also drops the filter of an earlier search, as it lists with StaffFilter::all().
    showRows(this, StaffFilter::all());
}

void Tfrmlizhi_history::SearchBtnClick()
{
    // The callback holds a plain pointer to this dialog. That holds good because the search dialog
    // owning the callback is a local object and ends with this method.
    StaffSearchTarget target { QStringLiteral("Tfrmlizhi_searchinfo"), QStringLiteral("系统查询"),
        QStringLiteral("人员离职历史资料查询"),
        [this](QWidget* window, const StaffFilter& filter) { return showRows(window, filter); } };
    Tfrmbasesearch search(std::move(target), this);
    DialogRunner::run(search);
}

// Checks the right, then that there are rows at all, then asks; deleteRows is reached only after a
// yes and does not ask again.
void Tfrmlizhi_history::DeleteBtnClick()
{
    if (!requireRight(this, QStringLiteral("lizhihistory_delete")))
        return;
    if (m_model->rowCount() == 0) {
        Messages::information(this, QStringLiteral("没有要删除的人员离职历史信息数据！"));
        return;
    }
    QList<int> rows = m_grid->selectedRowsInSelectionOrder();
    // With no or one selected row the current row is taken; with three selected, all three are.
    // The question follows the same split: one record is named by its person, several are given as
    // a count.
    if (rows.size() <= 1)
        rows = { m_grid->currentRow() };
    QString question = rows.size() > 1
        ? QStringLiteral("确实要删除选中的这些员工离职历史记录吗？  (共选中：%1条)").arg(rows.size())
        : QStringLiteral("确实要删除〖%1〗的本条离职历史信息记录吗？")
              .arg(m_model->value(rows.first(), QStringLiteral("Name")).toString());
    if (!Messages::question(this, question))
        return;
    deleteRows(rows);
}

// Deletes the given grid rows from the archive. The row numbers are valid only for the list as now
// loaded, so keys and numbers are collected before anything is removed or refreshed.
void Tfrmlizhi_history::deleteRows(const QList<int>& rows)
{
    QList<ArchiveRow> chosen;
    for (int row : rows)
        chosen << ArchiveRow { m_model->rowKey(row), m_model->value(row, QStringLiteral("BID")).toString() };
    const bool several = chosen.size() > 1;
    try {
        BusyCursor busy;
        // One missing record stops the whole batch: if five are chosen and another client has
        // already deleted one, the other four stay. The BID collected above lets the message say
        // which one is gone.
        if (std::optional<ArchiveRow> missing = ResignedArchive::firstMissing(app().db(), chosen)) {
            if (several)
                Messages::warning(this, ResignedArchive::missingText(missing->bid), QStringLiteral("批量删除错误"));
            else
                Messages::warning(this, QStringLiteral("准备删除的这个离职员工记录不存在，可能已经被其它客户端删除！"));
            return;
        }
        ResignedArchive::remove(app().db(), chosen);
        // The list is read again only after the removal, so the deleted rows leave the grid before
        // the success message appears.
        m_model->refresh();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    if (several)
        Messages::information(this, QStringLiteral("数据批量删除成功！"));
    else
        Messages::information(this, QStringLiteral("所选离职员工历史档案记录删除成功！"), QStringLiteral("提醒"));
}

void Tfrmlizhi_history::ExportBtnClick()
{
    exportGrid(this, m_grid,
        { QStringLiteral("确实要导出离职历史信息到EXCEL文件吗？"), QStringLiteral("离职员工历史档案资料") });
}

void Tfrmlizhi_history::PrintAllClick()
{
    QList<qint64> ids;
    if (m_model->rowCount() > 0) {
        // Everything must be loaded before the keys are collected, or the printout would cover
        // only the rows fetched so far. The loop asks for rowCount again on each pass, so it takes
        // in the rows this call adds.
        m_model->fetchAll();
        for (int row = 0; row < m_model->rowCount(); ++row)
            ids << m_model->rowKey(row);
    }
    printAllStaff(this, ids, printOptions());
}

void Tfrmlizhi_history::PrintSelectedClick()
{
    QList<qint64> ids;
    for (int row : m_grid->selectedRowsInSelectionOrder())
        ids << m_model->rowKey(row);
    // The total row count goes along with the ids, so an empty list can be told apart from a list
    // with nothing selected.
    printSelectedStaff(this, m_model->rowCount(), ids, printOptions());
}

void Tfrmlizhi_history::PrintEditBtnClick()
{
    designReport(this, StaffReport::kTemplate, QStringLiteral("lizhihistory_edit_report"));
}
