#pragma once

#include "access/LoginAttempts.h"
#include "access/ui/AccessCommands.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// What the login and the re-login have in common: choose an operator, type his password,
// three wrong passwords in a row end the program. Escape does not close it.
class OperatorLoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginOutcome outcome() const;

protected:
    OperatorLoginDialog(const QString& className, const QString& caption, QWidget* parent);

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
    LoginOutcome m_outcome = LoginOutcome::Cancelled;
};
