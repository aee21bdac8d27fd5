/*
 * Lists the open resignations, lets the clerk pick one and brings that employee back under a free
 * number. A chosen row sets m_chosen and fills the lower inputs with the position at leaving.
 * Confirming checks the input, asks for a free number, offers to move old rows if the number
 * changed, and saves. The dialog stays open after a save: it reports the change through
 * m_afterSave, clears the choice and refreshes its list. m_chosen is 0 while nothing is chosen.
 */
#include "changes/ui/Tfrmfuzhi.h"

#include "base/Clock.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "changes/Reinstatement.h"
#include "changes/ui/ChangeForm.h"
#include "changes/ui/PositionInputs.h"
#include "changes/ui/Tfrmfuzhi_move.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/ui/MaskedColumns.h"
#include "settings/AppContext.h"
#include "settings/LiveDatabase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using ChangeForm::addRow;
using ChangeForm::readOnlyEdit;

Tfrmfuzhi::Tfrmfuzhi(std::function<void()> afterSave, QWidget* parent)
    : QDialog(parent)
    , m_afterSave(std::move(afterSave))
    , m_model(new GridModel(liveDatabase(), this))
{
    setObjectName(QStringLiteral("Tfrmfuzhi"));
    setWindowTitle(QStringLiteral("员工复职"));
    // The model gets its columns before buildUi() hands it to the grid and FormShow() gives it a
    // source.
    m_model->setColumns(maskedColumns(Reinstatement::listColumns(), QStringLiteral("baseinfo")));
    buildUi();
    EntryKeys::install(this);
    EntryKeys::keepEnter(m_search);
    FormShow();
}

void Tfrmfuzhi::buildUi()
{
    auto* find = new QGroupBox(this);
    auto* findRow = new QHBoxLayout(find);
    m_search = new QLineEdit(find);
    m_search->setObjectName(QStringLiteral("SearchEdt"));
    auto* findLabel = new QLabel(QStringLiteral("已离职员工编号或姓名："), find);
    findLabel->setBuddy(m_search);
    auto* search = ChangeForm::button(find, QStringLiteral("SearchBtn"), QStringLiteral("查询(&S)"));
    auto* all = ChangeForm::button(find, QStringLiteral("AllBtn"), QStringLiteral("全部(&A)"));
    findRow->addWidget(findLabel);
    findRow->addWidget(m_search, 1);
    findRow->addWidget(search);
    findRow->addWidget(all);
    connect(search, &QPushButton::clicked, this, &Tfrmfuzhi::SearchBtnClick);
    connect(all, &QPushButton::clicked, this, &Tfrmfuzhi::AllBtnClick);
    m_search->installEventFilter(this);

    auto* listBox = new QGroupBox(QStringLiteral("已离职员工列表"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    m_grid = new DataGrid(m_model, listBox);
    m_grid->view()->setObjectName(QStringLiteral("DBGridEh1"));
    AccessibleNames::nameList(m_grid->view(), QStringLiteral("已离职员工"));
    m_grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    listLayout->addWidget(m_grid);
    // The click handler also covers the row that is already current, for which currentRowChanged
    // stays silent.
    connect(m_grid->view(), &QTableView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // The current row can also change without the clerk, for instance while rows are
            // reloaded. Without the focus test such a change could choose a person nobody picked.
            if (current.isValid() && m_grid->view()->hasFocus())
                chooseRow(current.row());
        });

    auto* after = new QGroupBox(QStringLiteral("员工复职后信息"), this);
    auto* grid = new QGridLayout(after);
    m_number = readOnlyEdit(after, QStringLiteral("IDEdt"));
    m_name = readOnlyEdit(after, QStringLiteral("NameEdt"));
    m_operator = readOnlyEdit(after, QStringLiteral("OpreatorEdt"));
    addRow(grid, 0, QStringLiteral("编    号："), m_number);
    addRow(grid, 0, QStringLiteral("姓    名："), m_name, 2);
    addRow(grid, 0, QStringLiteral("登 记 人："), m_operator, 4);
    m_after = new PositionInputs(DeptPickCaller::Reinstatement, after);
    auto* position = new QGridLayout;
    using Row = PositionInputs::Row;
    // The first call fills rows 0 and 1, so the second starts at 2. Technical comes before
    // Business here, unlike in the transfer dialog, and the tab order below follows that.
    m_after->addRows(position, 0, { Row::Department, Row::WorkType });
    m_after->addRows(position, 2, { Row::Technical, Row::Business });
    grid->addLayout(position, 1, 0, 1, 6);
    m_date = ChangeForm::datePicker(after, QStringLiteral("FuzhiDTime"));
    m_reason = new QLineEdit(after);
    m_reason->setObjectName(QStringLiteral("RemarkEdt"));
    addRow(grid, 2, QStringLiteral("复职日期："), m_date);
    addRow(grid, 2, QStringLiteral("复职原因："), m_reason, 2);
    grid->setColumnStretch(3, 1);

    m_sure = ChangeForm::button(this, QStringLiteral("SureBtn"), QStringLiteral("确定(&O)"));
    auto* cancel = ChangeForm::button(this, QStringLiteral("CancelBtn"), QStringLiteral("取消(&C)"));
    connect(m_sure, &QPushButton::clicked, this, &Tfrmfuzhi::SureBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sure);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(find);
    layout->addWidget(listBox, 1);
    layout->addWidget(after);
    layout->addLayout(buttons);

    setTabOrder(m_search, search);
    setTabOrder(search, all);
    setTabOrder(all, m_grid->view());
    setTabOrder(m_grid->view(), m_after->department());
    setTabOrder(m_after->department(), m_after->workType());
    setTabOrder(m_after->workType(), m_after->technical());
    setTabOrder(m_after->technical(), m_after->business());
    setTabOrder(m_after->business(), m_date);
    setTabOrder(m_date, m_reason);
    setTabOrder(m_reason, m_sure);
    setTabOrder(m_sure, cancel);
    resize(760, 560);
}

// Enter in the search box searches, and goes no further (neither to the next field nor to a
// default button).
bool Tfrmfuzhi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SearchBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

DataGrid* Tfrmfuzhi::grid() const
{
    return m_grid;
}

// Also run by the 全部 button, so it may meet a form in use: date and lists are renewed, while the
// chosen person and the position typed so far stay. A failure of the lists is reported and the
// rows are still requested.
void Tfrmfuzhi::FormShow()
{
    m_date->setDate(Clock::today());
    m_operator->setText(app().session().CurrentOperator);
    try {
        m_after->fillLists();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    showRows(true);
    m_search->setFocus();
}

void Tfrmfuzhi::showRows(bool all)
{
    try {
        BusyCursor busy;
        m_model->setSource(
            all ? Reinstatement::openResignations() : Reinstatement::findOpenResignations(m_search->text()));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmfuzhi::AllBtnClick()
{
    FormShow();
}

void Tfrmfuzhi::SearchBtnClick()
{
    if (m_search->text().trimmed().isEmpty()) {
        Messages::information(this, QStringLiteral("请输入查询条件！"));
        m_search->setFocus();
        return;
    }
    showRows(false);
    // With no hit the lower half is emptied. With hits an earlier choice stays until another row
    // is chosen.
    if (m_model->rowCount() == 0)
        clearChoice();
}

void Tfrmfuzhi::chooseRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    auto value = [this, row](const char* field) { return m_model->value(row, QLatin1String(field)).toString(); };
    // The row's key is kept rather than its index, because a new search or a refresh can put
    // another person at the same index.
    m_chosen = m_model->rowKey(row);
    m_number->setText(value("lzda.BID"));
    m_name->setText(value("baseinfo.Name"));
    // The new values start as those at leaving.
    m_after->set(value("lzda.LZ_Dept1"), value("lzda.LZ_GZ"), value("lzda.LZ_ZW"), value("lzda.LZ_ZC"));
    m_reason->clear();
}

void Tfrmfuzhi::clearChoice()
{
    m_chosen = 0;
    m_number->clear();
    m_name->clear();
    m_after->clear();
    m_reason->clear();
}

// The checks run in the order date, choice, department, reason; the first one that fails ends the
// attempt before the database is touched.
void Tfrmfuzhi::SureBtnClick()
{
    if (!m_date->acceptInput())
        return;
    if (m_chosen == 0 || m_number->text().isEmpty()) {
        Messages::information(this, QStringLiteral("请先在表格里选取要复职的人员！"));
        m_grid->view()->setFocus();
        return;
    }
    if (m_after->departmentText().isEmpty()) {
        Messages::information(this, QStringLiteral("部门不能为空！"));
        m_after->department()->setFocus();
        return;
    }
    if (m_reason->text().trimmed().isEmpty()) {
        Messages::information(this, QStringLiteral("请填写复职原因！"));
        m_reason->setFocus();
        return;
    }
    const QString number = m_number->text();
    // Filled by position, with the technical value before the business value, the reverse of
    // TransferRequest. newBid is settled below.
    ReinstatementRequest request { m_chosen, m_name->text(), number, m_after->departmentText(), m_after->workTypeText(),
        m_after->technicalText(), m_after->businessText(), m_date->date(), m_reason->text(), m_operator->text() };
    try {
        // For example, if 1001 comes back as 1001 the save follows at once; if it comes back as
        // 1057, the clerk is told and asked which old rows go along.
        request.newBid = Reinstatement::freeNumber(app().db(), number);
        if (request.newBid != number) {
            Messages::information(this,
                QStringLiteral("当前已存在〖%1〗编号,该复职人员\n\n编号系统将重新命名为〖%2〗！")
                    .arg(number, request.newBid));
            // Nothing has been written yet, so returning here cancels the reinstatement and leaves
            // the form as it is.
            if (!chooseRowsToMove(request))
                return;
        }
        // Created after the message and the picker, so it does not span the time the clerk spends
        // in them.
        BusyCursor busy;
        Reinstatement::save(app().db(), request);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // Calling an empty std::function would throw, hence the test. A failed save has returned
    // above, so the main list is refreshed for a completed one alone.
    if (m_afterSave)
        m_afterSave();
    Messages::information(this, QStringLiteral("保存成功！"));
    // Sets m_chosen back to 0, so a second click on 确定 cannot submit the same resignation again.
    clearChoice();
    m_search->clear();
    // A separate try, because the reinstatement is already saved: an error here concerns the list
    // alone and must not end like a failed save.
    try {
        m_model->refresh();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

// The rows under the old number that are the returning employee's go along to his new one;
// false when the clerk cancels the reinstatement.
bool Tfrmfuzhi::chooseRowsToMove(ReinstatementRequest& request)
{
    // A DbError from here reaches the handler in SureBtnClick(), which calls this inside its try
    // block.
    std::vector<RowUnderNumber> rows = RowsUnderNumber::ofResignation(app().db(), request.resignationId);
    if (rows.empty())
        return true;
    Tfrmfuzhi_move dialog(std::move(rows), m_number->text(), request.newBid, this);
    if (DialogRunner::run(dialog) != QDialog::Accepted)
        return false;
    // The ticks are read while the dialog still exists. They travel in the request; nothing is
    // refiled here.
    request.movedRows = dialog.ticked();
    return true;
}
