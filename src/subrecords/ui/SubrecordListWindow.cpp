#include "subrecords/ui/SubrecordListWindow.h"

#include "access/Rights.h"
#include "app/AppContext.h"
#include "app/ui/DialogRunner.h"
#include "app/ui/Messages.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "app/ui/BusyCursor.h"
#include "records/FieldCaptions.h"
#include "report/ui/ReportCommands.h"
#include "sheet/ui/ListExportCommands.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/ui/SubrecordEntryDialog.h"
#include "subrecords/ui/SubrecordSearchDialog.h"

#include <QDate>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

SubrecordListWindow::SubrecordListWindow(const SubrecordModule& module, QWidget* parent)
    : QDialog(parent)
    , m_module(module)
    , m_model(new GridModel(app().db(), this))
{
    setObjectName(module.listWindow);
    setWindowTitle(module.listCaption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_model->setFooter(module.footer);
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildToolBar(tools);
    m_grid = new DataGrid(m_model, this);
    m_grid->view()->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->view()->setToolTip(module.listHint);
    connect(m_grid, &DataGrid::rowActivated, this, &SubrecordListWindow::EditBtnClick);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    resize(960, 560);
    showList();
}

QToolButton* SubrecordListWindow::addButton(QToolBar* tools, const QString& name, const QString& text)
{
    auto* button = new QToolButton(tools);
    button->setObjectName(name);
    button->setText(text);
    tools->addWidget(button);
    return button;
}

void SubrecordListWindow::buildToolBar(QToolBar* tools)
{
    using Slot = void (SubrecordListWindow::*)();
    auto command = [this, tools](const QString& name, const QString& text, Slot slot) {
        connect(addButton(tools, name, text), &QToolButton::clicked, this, slot);
    };
    command(m_module.addButtonName, m_module.addButtonText, &SubrecordListWindow::AddBtnClick);
    command(QStringLiteral("EditBtn"), QStringLiteral("修改"), &SubrecordListWindow::EditBtnClick);
    command(QStringLiteral("DeleteBtn"), QStringLiteral("删除"), &SubrecordListWindow::DeleteBtnClick);
    tools->addSeparator();
    command(QStringLiteral("SearchBtn"), QStringLiteral("查找"), &SubrecordListWindow::SearchBtnClick);
    command(QStringLiteral("RefreshBtn"), QStringLiteral("刷新"), &SubrecordListWindow::RefreshBtnClick);
    command(QStringLiteral("ExportBtn"), QStringLiteral("导出Excel"), &SubrecordListWindow::ExportBtnClick);
    if (m_module.due) {
        const DueReminders& due = *m_module.due;
        QToolButton* alert = addButton(tools, due.buttonName, due.buttonText);
        alert->setToolTip(due.hint);
        if (due.lists.size() == 1) {
            connect(alert, &QToolButton::clicked, this, [this] { showDue(0); });
        } else {
            auto* menu = new QMenu(alert);
            for (int i = 0; i < due.lists.size(); ++i)
                connect(menu->addAction(due.lists[i].menuText), &QAction::triggered, this, [this, i] { showDue(i); });
            alert->setMenu(menu);
            alert->setPopupMode(QToolButton::InstantPopup);
        }
    }
    tools->addSeparator();
    command(QStringLiteral("PrintBtn"), QStringLiteral("报表打印"), &SubrecordListWindow::PrintBtnClick);
    command(QStringLiteral("PrintEditBtn"), QStringLiteral("报表设计"), &SubrecordListWindow::PrintEditBtnClick);
    tools->addSeparator();
    connect(addButton(tools, QStringLiteral("CloseBtn"), QStringLiteral("关闭")), &QToolButton::clicked, this,
        &QDialog::reject);
}

DataGrid* SubrecordListWindow::grid() const
{
    return m_grid;
}

GridModel* SubrecordListWindow::model() const
{
    return m_model;
}

void SubrecordListWindow::applyCaptions()
{
    std::vector<GridColumn> columns = m_module.gridColumns(FieldCaptions::load(app().db()));
    const std::vector<GridColumn>& shown = m_model->columns();
    bool same = shown.size() == columns.size();
    for (size_t i = 0; same && i < columns.size(); ++i)
        same = shown[i].caption == columns[i].caption;
    // Setting the columns again would undo the user's widths and moves.
    if (!same)
        m_model->setColumns(columns);
}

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

void SubrecordListWindow::RefreshBtnClick()
{
    showList();
}

int SubrecordListWindow::currentRowWithData() const
{
    return m_model->rowCount() == 0 ? -1 : m_grid->currentRow();
}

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

void SubrecordListWindow::AddBtnClick()
{
    if (!hasRight(m_module.rights.add)) {
        Messages::information(this, kNoRightMessage);
        return;
    }
    SubrecordEntryDialog entry(m_module, 0, this);
    connect(&entry, &SubrecordEntryDialog::saved, this, [this](qint64 id) { reread(id); });
    DialogRunner::run(entry);
}

void SubrecordListWindow::EditBtnClick()
{
    if (!hasRight(m_module.rights.edit)) {
        Messages::information(this, kNoRightMessage);
        return;
    }
    int row = currentRowWithData();
    if (row < 0) {
        Messages::information(this, m_module.texts.nothingToEdit);
        return;
    }
    SubrecordEntryDialog entry(m_module, m_model->rowKey(row), this);
    connect(&entry, &SubrecordEntryDialog::saved, this, [this](qint64 id) { reread(id); });
    DialogRunner::run(entry);
}

void SubrecordListWindow::DeleteBtnClick()
{
    if (!hasRight(m_module.rights.remove)) {
        Messages::information(this, kNoRightMessage);
        return;
    }
    int row = currentRowWithData();
    if (row < 0) {
        Messages::information(this, m_module.texts.nothingToDelete);
        return;
    }
    QString name = m_model->value(row, QStringLiteral("baseinfo.Name")).toString();
    if (!Messages::question(this, m_module.deleteQuestion(name)))
        return;
    try {
        SubrecordStore(app().db(), m_module).remove(m_model->rowKey(row));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    reread(0);
    if (m_model->rowCount() > 0)
        m_grid->selectRow(qMin(row, m_model->rowCount() - 1));
}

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
        BusyCursor busy;
        int days = SubrecordQueries::duePeriod(app().db(), m_module);
        m_model->setSource(SubrecordQueries(m_module).due(list, QDate::currentDate(), days));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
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
    if (!checkReportTemplate(this, m_module.report.templateFile))
        return;
    QMap<QString, QString> named;
    QStringList fields;
    try {
        FieldCaptions captions = FieldCaptions::load(app().db());
        for (const auto& [object, column] : m_module.report.captionObjects)
            named.insert(object, captions.caption(column));
        m_model->fetchAll();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    for (const ModuleColumn& column : m_module.columns)
        fields << column.name;
    showReportPreview(this, m_module.report.templateFile, ReportData::fromModel(*m_model, fields), named);
}

void SubrecordListWindow::PrintEditBtnClick()
{
    designReport(this, m_module.report.templateFile, m_module.rights.design);
}
