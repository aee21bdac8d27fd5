/*
 * Runs the name-and-password form shared by the login dialogs, in one of two modes set by whether
 * m_serverSignIn holds a function. Without one, the operators are read from the database into a
 * pick list and LoginAttempts checks the password there; with one, the name can be typed and the
 * function asks the server. Either way confirm takes its verdict from m_attempts: success, another
 * try or the end. Whoever shows the dialog reads outcome afterwards, which stays Cancelled unless
 * confirm sets it.
 */
#include "access/ui/OperatorLoginDialog.h"

#include "access/OperatorAccounts.h"
#include "access/ui/LoginBanner.h"
#include "base/ui/Messages.h"
#include "db/ConnectedClerks.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// An empty ServerSignIn chooses the mode that lists the operators from the open database.
OperatorLoginDialog::OperatorLoginDialog(const QString& className, const QString& caption, QWidget* parent)
    : OperatorLoginDialog(className, caption, ServerSignIn(), parent)
{
}

OperatorLoginDialog::OperatorLoginDialog(
    const QString& className, const QString& caption, ServerSignIn serverSignIn, QWidget* parent)
    : QDialog(parent)
    , m_user(new QComboBox(this))
    , m_password(new QLineEdit(this))
    , m_sure(new QPushButton(QStringLiteral("确定(&O)"), this))
    , m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this))
    , m_serverSignIn(std::move(serverSignIn))
{
    setObjectName(className);
    setWindowTitle(caption);
    m_user->setObjectName(QStringLiteral("UserCmb"));
    // lineEdit() is null unless the box is editable, so this must come before the selectAll call
    // below.
    m_user->setEditable(bool(m_serverSignIn));
    m_password->setObjectName(QStringLiteral("PasswordEdt"));
    m_password->setEchoMode(QLineEdit::Password);
    m_sure->setObjectName(QStringLiteral("SureBtn"));
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员："), m_user);
    form->addRow(QStringLiteral("密  码："), m_password);
    form->setContentsMargins(24, 16, 24, 8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sure);
    buttons->addWidget(m_cancel);
    buttons->setContentsMargins(24, 0, 24, 16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LoginBanner(this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_sure);
    setTabOrder(m_sure, m_cancel);
    // The filters see Enter before the dialog can pass it on to a default button.
    m_user->installEventFilter(this);
    m_password->installEventFilter(this);
    connect(m_sure, &QPushButton::clicked, this, &OperatorLoginDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (m_serverSignIn) {
        // The administrator's name stands ready, selected: a clerk types his own over it.
        m_user->addItem(OperatorAccounts::administrator());
        m_user->lineEdit()->selectAll();
        m_user->setFocus();
        return;
    }
    loadOperators();
    m_password->setFocus();
}

QString OperatorLoginDialog::operatorName() const
{
    return m_user->currentText().trimmed();
}

LoginOutcome OperatorLoginDialog::outcome() const
{
    return m_outcome;
}

// CurrentOperator is set before the announcement, so a DbError there leaves the login in force.
// Tfrmlogin calls this first and then adds its own flag.
void OperatorLoginDialog::signIn(const QString& name)
{
    app().session().CurrentOperator = name;
    try {
        ConnectedClerks::announce(app().db(), name);
    } catch (const DbError&) {
        // Only the list of connected clerks misses the name; the login stands.
    }
}

void OperatorLoginDialog::keyPressEvent(QKeyEvent* event)
{
    // Only the buttons and the close box end these dialogs.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would answer Escape with reject; the key ends here instead.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter in the name box moves on to the password, and Enter there confirms. Returning true keeps
// the key from the widget and the dialog, so one press cannot also click a button and count as two
// tries.
bool OperatorLoginDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!isEnter(event))
        return QDialog::eventFilter(watched, event);
    if (watched == m_user)
        m_password->setFocus();
    else
        confirm();
    return true;
}

void OperatorLoginDialog::loadOperators()
{
    try {
        m_user->addItems(OperatorAccounts::names(app().db()));
        m_user->setCurrentIndex(m_user->count() > 0 ? 0 : -1);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void OperatorLoginDialog::confirm()
{
    QString name = m_user->currentText().trimmed();
    LoginAttempts::Result result;
    try {
        // An empty name is recorded as wrong without asking the server. If m_serverSignIn throws
        // because the server is out of reach, record does not run and the try is not counted.
        result = m_serverSignIn ? m_attempts.record(!name.isEmpty() && m_serverSignIn(name, m_password->text()))
                                : m_attempts.attempt(app().db(), name, m_password->text());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    switch (result) {
    case LoginAttempts::Result::Accepted:
        // Signed in to the server: the start-up puts him into the session it opens.
        if (!m_serverSignIn)
            signIn(name);
        // Set before accept, as the caller reads the outcome once the dialog has closed; the
        // TooMany case keeps the same order with reject.
        m_outcome = LoginOutcome::LoggedIn;
        accept();
        break;
    case LoginAttempts::Result::TooMany:
        Messages::warning(this, QStringLiteral("对不起，错误密码连续输入超过三次！"), QStringLiteral("提示"));
        m_outcome = LoginOutcome::Ended;
        reject();
        break;
    case LoginAttempts::Result::Wrong:
        Messages::warning(this, QStringLiteral("密码错误，请重新输入！"), QStringLiteral("警告"));
        m_password->setFocus();
        m_password->selectAll();
        break;
    }
}
