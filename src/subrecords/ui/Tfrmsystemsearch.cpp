/*
 * Lists staff in a grid, narrows the list on request and turns one row into the picked employee.
 * The constructor and the show-all button both load the list through showList(), while a search
 * replaces only the model's source and keeps the columns. Row activation, Enter on the table and
 * the select button all end in choose(). It stores the employee in m_picked before it accepts, so
 * a caller reads picked() once the dialog has been accepted.
 */
#include "subrecords/ui/Tfrmsystemsearch.h"

#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/ui/MaskedColumns.h"
#include "privacy/ui/SensitiveSearch.h"
#include "records/FieldCaptions.h"
#include "settings/AppContext.h"
#include "settings/LiveDatabase.h"
#include "subrecords/ui/Tfrmsystemsearch_info.h"

#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmsystemsearch::Tfrmsystemsearch(QWidget* parent)
    : QDialog(parent)
    , m_model(new GridModel(liveDatabase(), this))
{
    setObjectName(QStringLiteral("Tfrmsystemsearch"));
    setWindowTitle(QStringLiteral("查询系统"));
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addButton = [this, tools](const char* name, const char* text, void (Tfrmsystemsearch::*slot)()) {
        auto* button = new QToolButton(tools);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromUtf8(text));
        tools->addWidget(button);
        connect(button, &QToolButton::clicked, this, slot);
    };
    addButton("SelectBtn", "选定", &Tfrmsystemsearch::SelectBtnClick);
    addButton("SearchBtn", "查询", &Tfrmsystemsearch::SearchBtnClick);
    addButton("ShowAllBtn", "显示全部", &Tfrmsystemsearch::ShowAllBtnClick);
    auto* exit = new QToolButton(tools);
    exit->setObjectName(QStringLiteral("ExitBtn"));
    exit->setText(QStringLiteral("关闭"));
    tools->addWidget(exit);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    m_grid = new DataGrid(m_model, this);
    m_grid->view()->setObjectName(QStringLiteral("DBGridEH"));
    m_grid->view()->setToolTip(QStringLiteral("请双击鼠标左键或按回车键选定！"));
    AccessibleNames::nameList(m_grid->view(), QStringLiteral("员工"));
    m_grid->view()->installEventFilter(this);
    connect(m_grid, &DataGrid::rowActivated, this, &Tfrmsystemsearch::choose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    resize(680, 420);
    showList();
}

// Loads the captions and the masked columns first, then the staff. A DbError from any of these
// steps ends in a message box, so the constructor, which calls this last, still completes and the
// dialog can open.
void Tfrmsystemsearch::showList()
{
    BusyCursor busy;
    try {
        m_model->setColumns(
            maskedColumns(EmployeePicker::columns(FieldCaptions::load(app().db())), QStringLiteral("baseinfo")));
        m_model->setSource(EmployeePicker::allStaff());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmsystemsearch::ShowAllBtnClick()
{
    showList();
}

void Tfrmsystemsearch::SearchBtnClick()
{
    Tfrmsystemsearch_info condition(this);
    if (DialogRunner::run(condition) != QDialog::Accepted)
        return;
    // Asked once the condition is known, because the column depends on the chosen item, and before
    // the query, so a refusal leaves the present list as it was.
    if (!allowSensitiveSearch(this, { EmployeePicker::conditionColumn(condition.item()) }, QStringLiteral("baseinfo")))
        return;
    BusyCursor busy;
    try {
        m_model->setSource(EmployeePicker::filtered(condition.item(), condition.exact(), condition.text()));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmsystemsearch::SelectBtnClick()
{
    choose(m_grid->currentRow());
}

void Tfrmsystemsearch::choose(int row)
{
    // Stops an empty list or a negative row before rowKey() is asked for a row that does not
    // exist.
    if (m_model->rowCount() == 0 || row < 0) {
        Messages::information(this, QStringLiteral("表格内没有要选定的记录！"));
        return;
    }
    try {
        m_picked = EmployeePicker::read(app().db(), m_model->rowKey(row));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // When the read yields no employee the dialog stays open, so this path accepts only with a
    // value in m_picked.
    if (m_picked)
        accept();
}

// Watches the table's key presses before the table gets them. Return and keypad Enter choose the
// current row, and returning true ends the key there; other events go on to the base class.
bool Tfrmsystemsearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SelectBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<PickedEmployee> Tfrmsystemsearch::picked() const
{
    return m_picked;
}

DataGrid* Tfrmsystemsearch::grid() const
{
    return m_grid;
}
