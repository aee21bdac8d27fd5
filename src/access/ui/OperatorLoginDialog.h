#pragma once

#include "access/LoginAttempts.h"
#include "access/ui/AccessCommands.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// What the login and the re-login have in common: choose an operator, type his password,
// three wrong passwords in a row end the program. Escape does not close it.
class OperatorLoginDialog : public QDialog {
    Q_OBJECT
public:
    // Signs in to the server as the operator: true when the server took the password, false
    // when it refused it; throws DbError when it could not tell (out of reach).
    using ServerSignIn = std::function<bool(const QString& name, const QString& password)>;

    LoginOutcome outcome() const;
    QString operatorName() const;

protected:
    OperatorLoginDialog(const QString& className, const QString& caption, QWidget* parent);
    // Before the archive is open: the operator types his name (nobody lists the operators to
    // a computer before one signed in) and the server checks the password.
    OperatorLoginDialog(const QString& className, const QString& caption, ServerSignIn serverSignIn, QWidget* parent);

    // Puts the operator whose password fitted into the session.
    virtual void signIn(const QString& name);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadOperators();
    void confirm();

    QComboBox* m_user;
    QLineEdit* m_password;
    QPushButton* m_sure;
    QPushButton* m_cancel;
    LoginAttempts m_attempts;
    ServerSignIn m_serverSignIn;
    LoginOutcome m_outcome = LoginOutcome::Cancelled;
};
