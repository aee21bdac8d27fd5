/*
 * Shows one employee's current position, takes a date and a reason, and saves the resignation. The
 * position read when the form opens stays in m_employee, and the request is built from that copy,
 * not from the read-only fields. Confirming checks the date, then the reason, then asks about open
 * leave before saving. The dialog is accepted only once the save has gone through; after refused
 * input or a database error it stays open with the entries intact.
 */
#include "changes/ui/Tfrmlizhi.h"

#include "base/Clock.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "changes/Resignation.h"
#include "changes/ui/ChangeForm.h"
#include "db/DbError.h"
#include "records/RecordFormDescription.h"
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

Tfrmlizhi::Tfrmlizhi(const QString& bid, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmlizhi"));
    setWindowTitle(QStringLiteral("员工离职"));
    // Must come before FormShow, which writes through widget pointers that have no value until
    // they are created here.
    buildUi();
    EntryKeys::install(this);
    FormShow(bid);
}

void Tfrmlizhi::buildUi()
{
    m_number = readOnlyEdit(this, QStringLiteral("IDEdt"));
    m_name = readOnlyEdit(this, QStringLiteral("NameEdt"));
    m_date = ChangeForm::datePicker(this, QStringLiteral("LizhiDTime"));
    m_operator = readOnlyEdit(this, QStringLiteral("OpreatorEdt"));
    auto* head = new QGridLayout;
    addRow(head, 0, QStringLiteral("编    号："), m_number);
    addRow(head, 0, QStringLiteral("姓    名："), m_name, 2);
    addRow(head, 1, QStringLiteral("离职日期："), m_date);
    addRow(head, 1, QStringLiteral("登 记 人："), m_operator, 2);

    auto* before = new QGroupBox(QStringLiteral("离职前信息"), this);
    auto* grid = new QGridLayout(before);
    m_department = readOnlyEdit(before, QStringLiteral("DeptEdt"));
    m_workType = readOnlyEdit(before, QStringLiteral("GongzongEdt"));
    m_business = readOnlyEdit(before, QStringLiteral("ZhiwuEdt"));
    m_technical = readOnlyEdit(before, QStringLiteral("ZhichengEdt"));
    addRow(grid, 0, QStringLiteral("部    门："), m_department, 0);
    addRow(grid, 0, QStringLiteral("工    种："), m_workType, 2);
    addRow(grid, 1, QStringLiteral("职    务："), m_business, 0);
    addRow(grid, 1, QStringLiteral("职    称："), m_technical, 2);

    m_reason = new QComboBox(this);
    m_reason->setObjectName(QStringLiteral("ResonCmb"));
    // Editable so that a reason outside the list can be typed; NoInsert keeps Enter from adding
    // the typed text to the list.
    m_reason->setEditable(true);
    m_reason->setInsertPolicy(QComboBox::NoInsert);
    m_reason->setMaxVisibleItems(20);
    auto* reason = new QGridLayout;
    addRow(reason, 0, QStringLiteral("离职原因："), m_reason);
    reason->setColumnStretch(1, 1);

    m_sure = ChangeForm::button(this, QStringLiteral("SureBtn"), QStringLiteral("确定(&O)"));
    auto* cancel = ChangeForm::button(this, QStringLiteral("CancelBtn"), QStringLiteral("取消(&C)"));
    connect(m_sure, &QPushButton::clicked, this, &Tfrmlizhi::SureBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sure);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(before);
    layout->addLayout(reason);
    layout->addLayout(buttons);

    setTabOrder(m_date, m_reason);
    setTabOrder(m_reason, m_sure);
    setTabOrder(m_sure, cancel);
    resize(520, sizeHint().height());
}

// A DbError is shown and the form opens all the same. The reasons are read before the employee, so
// if that first read fails, m_employee keeps its default values and the fields show those.
void Tfrmlizhi::FormShow(const QString& bid)
{
    m_date->setDate(Clock::today());
    m_operator->setText(app().session().CurrentOperator);
    try {
        m_reason->addItems(RecordFormDescription::referenceValues(app().db(), QStringLiteral("ligang_set")));
        // No current record under this number gives an empty position instead of an error.
        m_employee = EmployeePosition::readCurrent(app().db(), bid).value_or(EmployeePosition {});
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    // Filling an empty combo box selects its first entry. Without this reset, a reason nobody
    // chose would pass the empty check in SureBtnClick.
    m_reason->setEditText(QString());
    m_number->setText(m_employee.bid);
    m_name->setText(m_employee.name);
    m_department->setText(m_employee.department);
    m_workType->setText(m_employee.workType);
    m_business->setText(m_employee.business);
    m_technical->setText(m_employee.technical);
    m_reason->setFocus();
}

void Tfrmlizhi::SureBtnClick()
{
    if (!m_date->acceptInput())
        return;
    // Trimmed first, so a reason made of spaces counts as missing and the saved text has no blanks
    // at its ends.
    const QString reason = m_reason->currentText().trimmed();
    if (reason.isEmpty()) {
        Messages::information(this, QStringLiteral("请填写离职原因！"));
        m_reason->setFocus();
        return;
    }
    try {
        ResignationRequest request { m_employee, reason, m_date->date(), m_operator->text() };
        // Leave left open would be announced as overdue for good once nobody signs back.
        if (Resignation::openLeaveCount(app().db(), m_employee.bid) > 0) {
            // Answering no does not call off the resignation: the flag is stored as false and the
            // save goes on.
            request.closeOpenLeave
                = Messages::question(this, QStringLiteral("该人员还有未销假的请假记录，是否按离职日期为其销假？"));
        }
        // Created after the question so the busy cursor is not up while the clerk is deciding. If
        // the save throws, it is destroyed before the handler shows the message.
        BusyCursor busy;
        Resignation::save(app().db(), request);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("保存成功！"));
    accept();
}
