/*
 * Changes the password of the operator in the session, whose name is shown in a disabled field.
 * confirm first lets refuse put the old password, the new one and its repetition to
 * PasswordChange::check, and calls apply if there is no objection. A refusal or a DbError leaves
 * the dialog open with the typed text in place; success closes it with accept.
 */
#include "access/ui/Tfrmpasswordmodify.h"

#include "access/PasswordChange.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives the three password fields the same masking and width. It can be called from the
// constructor's initializer list because the QDialog base, which becomes the parent, is built
// before the members.
QLineEdit* passwordField(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumWidth(180);
    return field;
}

} // namespace

Tfrmpasswordmodify::Tfrmpasswordmodify(QWidget* parent)
    : QDialog(parent)
    , m_user(new QLineEdit(this))
    , m_old(passwordField("OldPassEdt", this))
    , m_new(passwordField("NewPassEdt", this))
    , m_confirmation(passwordField("ComfimEdt", this))
{
    setObjectName(QStringLiteral("Tfrmpasswordmodify"));
    setWindowTitle(QStringLiteral("修改口令"));
    m_user->setObjectName(QStringLiteral("UserEdt"));
    // A disabled field takes no input or focus, so the name stays the session's and the typing
    // starts at the old password.
    m_user->setEnabled(false);
    m_user->setText(app().session().CurrentOperator);
    auto* sure = new QPushButton(QStringLiteral("确定(O)"), this);
    sure->setObjectName(QStringLiteral("SureBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前用户："), m_user);
    form->addRow(QStringLiteral("原 密 码："), m_old);
    form->addRow(QStringLiteral("新 密 码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirmation);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sure);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_old, m_new);
    setTabOrder(m_new, m_confirmation);
    setTabOrder(m_confirmation, sure);
    setTabOrder(sure, cancel);
    EntryKeys::install(this, EntryKeys::EnterAndEscape);
    connect(sure, &QPushButton::clicked, this, &Tfrmpasswordmodify::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_old->setFocus();
}

// Maps each problem to its message and puts the focus on the field that has to be retyped. It
// reads the database through check and lets a DbError pass to confirm.
bool Tfrmpasswordmodify::refuse()
{
    using Problem = PasswordChange::Problem;
    Problem problem
        = PasswordChange::check(app().db(), m_user->text(), m_old->text(), m_new->text(), m_confirmation->text());
    switch (problem) {
    case Problem::None:
        return false;
    case Problem::OldEmpty:
        Messages::warning(this, QStringLiteral("请填写原始密码！"));
        m_old->setFocus();
        break;
    case Problem::NewEmpty:
        Messages::warning(this, QStringLiteral("请填写新密码！"));
        m_new->setFocus();
        break;
    case Problem::ConfirmationEmpty:
        Messages::warning(this, QStringLiteral("请输入确认密码！"));
        m_confirmation->setFocus();
        break;
    // The focus goes to the repetition rather than to the new password, so a slip there can be
    // mended without typing both again.
    case Problem::ConfirmationDiffers:
        Messages::information(this, QStringLiteral("两次输入的新密码不一致！"));
        m_confirmation->setFocus();
        break;
    case Problem::NewHasQuote:
        Messages::information(this, QStringLiteral("修改的密码中不能出现引号！"));
        m_new->setFocus();
        break;
    case Problem::OldWrong:
        Messages::error(this, QStringLiteral("原密码错误！无权修改。"), QStringLiteral("错误"));
        m_old->setFocus();
        break;
    }
    return true;
}

// One try block covers the check and the change, so a DbError in either skips the success message
// and keeps the dialog open.
void Tfrmpasswordmodify::confirm()
{
    try {
        if (refuse())
            return;
        // apply is given neither the old password nor the repetition, so it must not be reached
        // before refuse has returned false.
        PasswordChange::apply(app().db(), m_user->text(), m_new->text());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("新密码修改成功！"));
    accept();
}
