/*
 * Shows an employee's present position beside inputs for the new one and saves the new one as a
 * transfer. The constructor builds the controls and then loads the employee into m_before, which
 * fills the read-only side and the starting values of the editable side. On confirmation the same
 * m_before is sent as the old position, so the log holds what the clerk saw. The dialog closes as
 * accepted after a successful save and stays open with its input when a check or the save fails.
 */
#include "changes/ui/Tfrmdiaodong.h"

#include "base/Clock.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "changes/Transfer.h"
#include "changes/ui/ChangeForm.h"
#include "changes/ui/PositionInputs.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ChangeForm::addRow;
using ChangeForm::readOnlyEdit;

Tfrmdiaodong::Tfrmdiaodong(const QString& bid, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmdiaodong"));
    setWindowTitle(QStringLiteral("员工调动"));
    buildUi();
    EntryKeys::install(this);
    // Fills the controls, so it must come after buildUi(), which creates them.
    FormShow(bid);
}

void Tfrmdiaodong::buildUi()
{
    m_number = readOnlyEdit(this, QStringLiteral("IDEdt"));
    m_name = readOnlyEdit(this, QStringLiteral("NameEdt"));
    m_date = ChangeForm::datePicker(this, QStringLiteral("DiaoDongDTime"));
    m_operator = readOnlyEdit(this, QStringLiteral("OpreatorEdt"));
    auto* head = new QGridLayout;
    addRow(head, 0, QStringLiteral("编    号："), m_number);
    addRow(head, 0, QStringLiteral("姓    名："), m_name, 2);
    addRow(head, 1, QStringLiteral("调动日期："), m_date);
    addRow(head, 1, QStringLiteral("登 记 人："), m_operator, 2);

    auto* before = new QGroupBox(QStringLiteral("调动前信息"), this);
    auto* beforeGrid = new QGridLayout(before);
    m_oldDepartment = readOnlyEdit(before, QStringLiteral("Dept1Edt"));
    m_oldWorkType = readOnlyEdit(before, QStringLiteral("GongzongEdt"));
    m_oldBusiness = readOnlyEdit(before, QStringLiteral("ZhiwuEdt"));
    m_oldTechnical = readOnlyEdit(before, QStringLiteral("ZhichengEdt"));
    addRow(beforeGrid, 0, QStringLiteral("部    门："), m_oldDepartment);
    addRow(beforeGrid, 1, QStringLiteral("工    种："), m_oldWorkType);
    addRow(beforeGrid, 2, QStringLiteral("职    务："), m_oldBusiness);
    addRow(beforeGrid, 3, QStringLiteral("职    称："), m_oldTechnical);

    auto* after = new QGroupBox(QStringLiteral("调动后信息"), this);
    auto* afterGrid = new QGridLayout(after);
    m_after = new PositionInputs(DeptPickCaller::Transfer, after);
    using Row = PositionInputs::Row;
    // The four inputs take rows 0 to 3, so `row` is 4 and the remark follows directly below.
    int row = m_after->addRows(afterGrid, 0, { Row::Department, Row::WorkType, Row::Business, Row::Technical });
    m_remark = new QLineEdit(after);
    m_remark->setObjectName(QStringLiteral("RemarkEdt"));
    addRow(afterGrid, row, QStringLiteral("说    明："), m_remark);

    auto* groups = new QHBoxLayout;
    groups->addWidget(before);
    groups->addWidget(after, 1);

    m_sure = ChangeForm::button(this, QStringLiteral("SureBtn"), QStringLiteral("确定(&O)"));
    auto* cancel = ChangeForm::button(this, QStringLiteral("CancelBtn"), QStringLiteral("取消(&C)"));
    connect(m_sure, &QPushButton::clicked, this, &Tfrmdiaodong::SureBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sure);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    // Each call places its second widget after its first, so the calls have to run along the chain
    // in order. The read-only fields are left out because they take no focus.
    setTabOrder(m_date, m_after->department());
    setTabOrder(m_after->department(), m_after->workType());
    setTabOrder(m_after->workType(), m_after->business());
    setTabOrder(m_after->business(), m_after->technical());
    setTabOrder(m_after->technical(), m_remark);
    setTabOrder(m_remark, m_sure);
    setTabOrder(m_sure, cancel);
    resize(640, sizeHint().height());
}

void Tfrmdiaodong::FormShow(const QString& bid)
{
    m_date->setDate(Clock::today());
    m_operator->setText(app().session().CurrentOperator);
    // Lists and employee share one try: if the lists fail, the employee is not read, m_before
    // stays empty and the fields below are blank. A number without a current record gives the same
    // blank fields, but no message.
    try {
        m_after->fillLists();
        m_before = EmployeePosition::readCurrent(app().db(), bid).value_or(EmployeePosition {});
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    m_number->setText(m_before.bid);
    m_name->setText(m_before.name);
    m_oldDepartment->setText(m_before.department);
    m_oldWorkType->setText(m_before.workType);
    m_oldBusiness->setText(m_before.business);
    m_oldTechnical->setText(m_before.technical);
    // The new values start as the old ones; the clerk changes what changes.
    m_after->set(m_before.department, m_before.workType, m_before.business, m_before.technical);
    m_after->workType()->setFocus();
}

void Tfrmdiaodong::SureBtnClick()
{
    if (!m_date->acceptInput())
        return;
    // The values are matched to the struct by position. The four position values are all strings,
    // so swapping two of them would compile and store them in the wrong columns.
    TransferRequest request { m_before, m_after->departmentText(), m_after->workTypeText(), m_after->businessText(),
        m_after->technicalText(), m_date->date(), m_operator->text(), m_remark->text() };
    if (request.nothingEntered()) {
        Messages::information(this, QStringLiteral("请输入调动后的信息！"));
        m_after->department()->setFocus();
        return;
    }
    try {
        // `busy` is destroyed when the block is left, also by an exception, and so before the
        // error box opens.
        BusyCursor busy;
        Transfer::save(app().db(), request);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("保存成功！"));
    // Accepting is what tells openTransfer() to refresh the main list, so this must not be reached
    // after a failed save.
    accept();
}
