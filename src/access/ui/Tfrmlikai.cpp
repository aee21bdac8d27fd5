/*
 * Holds the screen until the password of the session's operator is typed again. The constructor
 * copies his name into a disabled field, and both password checks use that copy. unlock leaves the
 * dialog open after a wrong password or a DbError; after a match it sets the session flags and
 * m_unlocked and closes. Closing in another way leaves m_unlocked false, which is how the caller
 * tells the two apart.
 */
#include "access/ui/Tfrmlikai.h"

#include "access/OperatorAccounts.h"
#include "access/ui/LoginBanner.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmlikai::Tfrmlikai(QWidget* parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("Tfrmlikai"));
    setWindowTitle(QStringLiteral("暂时离开......"));
    m_name->setObjectName(QStringLiteral("EdtUserName"));
    // Disabled, so that the name checked by unlock stays the one taken from the session.
    m_name->setEnabled(false);
    m_name->setText(app().session().CurrentOperator);
    m_password->setObjectName(QStringLiteral("EdtPass"));
    m_password->setEchoMode(QLineEdit::Password);
    m_hint->setObjectName(QStringLiteral("LblHint"));
    // The hint must not give the password away on a locked screen.
    m_hint->setText(QStringLiteral("当前密码仍为初始密码，请及时修改。"));
    m_hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto* sure = new QPushButton(QStringLiteral("确定(&O)"), this);
    sure->setObjectName(QStringLiteral("SureBtn"));
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员："), m_name);
    form->addRow(QStringLiteral("密  码："), m_password);
    form->addRow(m_hint);
    form->setContentsMargins(24, 16, 24, 8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sure);
    buttons->addWidget(close);
    buttons->setContentsMargins(24, 0, 24, 16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LoginBanner(this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog follows the size its contents ask for, so it needs no empty strip when the hint
    // is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_password, sure);
    setTabOrder(sure, close);
    EntryKeys::install(this, EntryKeys::EnterOnly);
    connect(sure, &QPushButton::clicked, this, &Tfrmlikai::unlock);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the name field filled, as the check reads the operator from it.
    showInitialPasswordHint();
    m_password->setFocus();
}

bool Tfrmlikai::unlocked() const
{
    return m_unlocked;
}

void Tfrmlikai::keyPressEvent(QKeyEvent* event)
{
    // Only the buttons and the close box end the lock screen.
    if (event->key() == Qt::Key_Escape) {
        // Stops QDialog from treating Escape as reject, which would close the lock screen.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Tries the initial password from the settings as if the operator had typed it, and shows the hint
// if it fits. When the database cannot be read, initial stays false and the hint is hidden.
void Tfrmlikai::showInitialPasswordHint()
{
    bool initial = false;
    try {
        initial = OperatorAccounts::passwordFits(app().db(), m_name->text(), app().settings().initialPassword);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    m_hint->setVisible(initial);
}

// Wrong passwords are not counted here; the text is selected so that typing replaces it.
void Tfrmlikai::unlock()
{
    bool fits = false;
    try {
        fits = OperatorAccounts::passwordFits(app().db(), m_name->text(), m_password->text());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    if (!fits) {
        Messages::warning(this, QStringLiteral("请输入正确的登陆密码解除锁定！"), QStringLiteral("密码错误"));
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    app().session().Unlocked = true;
    app().session().LoginOK = true;
    // Set before accept, since the caller asks unlocked() after the dialog closes.
    m_unlocked = true;
    accept();
}
