#pragma once

class QWidget;

// How a login-type dialog ended.
enum class LoginOutcome {
    LoggedIn, // an operator proved his password; the session holds him
    Cancelled, // closed without success
    Ended, // the third wrong password in a row: the program must end
};

// The login at start-up. Anything but LoggedIn ends the program.
LoginOutcome runLogin(QWidget* parent);
// The lock screen: hides mainWindow until the operator's password is typed again.
// Anything but LoggedIn ends the program.
LoginOutcome runLockScreen(QWidget* mainWindow);
// Hands the program to another operator; Cancelled keeps the current one.
LoginOutcome runRelogin(QWidget* parent);

void openPasswordChange(QWidget* parent);
void openOperators(QWidget* parent);
void openRights(QWidget* parent);
