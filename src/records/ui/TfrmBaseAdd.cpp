/*
 * Registers new people in a window that stays open. The constructor prepares the form, and each
 * save runs the form's checks, inserts the record, tells the caller, and then clears the form and
 * proposes the next number. The form's lists are filled once; between two people only its values
 * change.
 */
#include "records/ui/TfrmBaseAdd.h"

#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "lists/ui/ListCommands.h"
#include "records/NumberProposal.h"
#include "records/RecordRefused.h"
#include "records/RecordStore.h"
#include "records/ui/RecordForm.h"
#include "records/ui/RecordToolBar.h"
#include "settings/AppContext.h"

#include "records/StatutoryRetirement.h"

#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>

TfrmBaseAdd::TfrmBaseAdd(std::function<void()> recordAdded, QWidget* parent)
    : QDialog(parent)
    , m_form(new RecordForm(this))
    , m_recordAdded(std::move(recordAdded))
{
    setObjectName(QStringLiteral("TfrmBaseAdd"));
    setWindowTitle(QStringLiteral("人事档案信息录入"));
    auto* layout = new QVBoxLayout(this);
    RecordToolBar* bar = new RecordToolBar(this);
    bar->add(QStringLiteral("  保存(&S) "), "AddBtn", QStyle::SP_DialogSaveButton, [this] { AddBtnClick(); });
    bar->add(QStringLiteral("  取消(&C)  "), "CancelBtn", QStyle::SP_DialogCancelButton, [this] { reject(); });
    layout->addWidget(bar);
    layout->addWidget(m_form, 1);
    m_form->setDepartmentPicker([](QWidget* picker) { return pickDepartment(DeptPickCaller::Registration, picker); });
    // A new record proposes the retirement category from the sex until the clerk picks one.
    connect(qobject_cast<QComboBox*>(m_form->input(QStringLiteral("Sex"))), &QComboBox::currentTextChanged, this,
        [this](const QString& sex) {
            // A category is replaced only if it is empty or still the one proposed last. If
            // choosing a sex proposed A, changing the sex replaces A; once the clerk has picked B,
            // B stays.
            QString current = m_form->text(QStringLiteral("txlb"));
            if (!current.isEmpty() && current != m_proposedCategory)
                return;
            m_proposedCategory = StatutoryRetirement::textOf(StatutoryRetirement::proposedFor(sex));
            m_form->setText(QStringLiteral("txlb"), m_proposedCategory);
        });
    EntryKeys::install(this);
    FormShow();
}

RecordForm* TfrmBaseAdd::form() const
{
    return m_form;
}

void TfrmBaseAdd::FormShow()
{
    // prepare blanks the drop-down inputs, so the operator and the number are filled in after it.
    m_form->prepare(app().db());
    m_form->setText(QStringLiteral("reguser"), app().session().CurrentOperator);
    ProposeNextBID();
    m_form->input(QStringLiteral("BID"))->setFocus();
}

// When there is no proposal, the number box keeps what it holds.
void TfrmBaseAdd::ProposeNextBID()
{
    if (std::optional<QString> number = NumberProposal::propose(app().db()))
        m_form->setText(QStringLiteral("BID"), *number);
}

void TfrmBaseAdd::AddBtnClick()
{
    if (!m_form->acceptDates())
        return;
    PersonnelRecord record = m_form->collect();
    // No former number is passed, because the record is new. The same problems can still come back
    // from insert as RecordRefused, which is handled below.
    if (m_form->refuse(RecordStore::check(app().db(), record, std::nullopt)))
        return;
    if (std::optional<QString> problem = m_form->yearsProblem()) {
        Messages::error(this, *problem);
        return;
    }
    if (!m_form->acceptIdNumber())
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RecordStore::insert(app().db(), record);
        // The wait cursor is removed before a message box opens, here and in both handlers.
        QApplication::restoreOverrideCursor();
    } catch (const RecordRefused& refused) {
        QApplication::restoreOverrideCursor();
        m_form->refuse(refused.problem());
        return;
    } catch (const DbError& error) {
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("保存成功！"));
    if (m_recordAdded)
        m_recordAdded();
    // Only a stored record gets this far; after a refusal or an error the typed values stay for
    // correction.
    m_form->clearForNextPerson();
    ProposeNextBID();
    m_form->input(QStringLiteral("BID"))->setFocus();
}
