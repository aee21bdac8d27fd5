/*
 * A modal question for the database server's password. The caller runs the dialog and reads
 * typedPassword() after it was accepted. When the server has turned a password down, the caller
 * calls showRefused() before running the window, which brings up the red notice above the
 * question.
 */
#include "app/ui/TfrmServerPassword.h"

#include "base/ui/EntryKeys.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmServerPassword::TfrmServerPassword(const QString& server, const QString& account, QWidget* parent)
    : QDialog(parent)
    , m_password(new QLineEdit(this))
    , m_refused(new QLabel(QStringLiteral("口令不对，请重新输入。"), this))
{
    setObjectName(QStringLiteral("TfrmServerPassword"));
    setWindowTitle(QStringLiteral("连接数据库服务器"));
    // The account is named only when there is one. The two-argument arg() fills both places in one
    // pass, so a "%2" inside the server's name would not be replaced by the account.
    auto* text = new QLabel(account.isEmpty()
            ? QStringLiteral("请输入数据库服务器 %1 的口令：").arg(server)
            : QStringLiteral("请输入数据库服务器 %1 上账号 %2 的口令：").arg(server, account),
        this);
    text->setWordWrap(true);
    text->setBuddy(m_password);
    m_refused->setObjectName(QStringLiteral("RefusedLbl"));
    m_refused->setStyleSheet(QStringLiteral("color: #c00000"));
    // Laid out from the start but hidden, so it takes no room until showRefused() shows it.
    m_refused->hide();
    m_password->setObjectName(QStringLiteral("PasswordEdt"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_refused);
    layout->addWidget(text);
    layout->addWidget(m_password);
    layout->addWidget(buttons);
    // Both buttons only set the dialog's result; the password is not checked here, and an empty
    // one is accepted too.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter presses 确定 (the default button) at once: there is only the one field.
    EntryKeys::install(this, EntryKeys::EscapeOnly);
    m_password->setFocus();
}

void TfrmServerPassword::showRefused()
{
    m_refused->show();
    // The next try starts from an empty field.
    m_password->clear();
}

QString TfrmServerPassword::typedPassword() const
{
    // Returned exactly as typed, with no trimming, because spaces may belong to a password.
    return m_password->text();
}
