/*
 * Answers the access commands: the login fills in the session and reports its outcome, while the
 * other commands hand their parent window to MainCommands::notYetAvailable, and the lock screen
 * and relogin then return a fixed outcome to the main window.
 */
#include "access/ui/AccessCommands.h"
#include "app/AppContext.h"
#include "main/ui/MainCommands.h"

LoginOutcome runLogin(QWidget*)
{
    app().session().CurrentOperator = QStringLiteral("管理员");
    app().session().LoginOK = true;
    return LoginOutcome::LoggedIn;
}

LoginOutcome runLockScreen(QWidget* mainWindow)
{
    MainCommands::notYetAvailable(mainWindow);
    return LoginOutcome::LoggedIn;
}

LoginOutcome runRelogin(QWidget* parent)
{
    MainCommands::notYetAvailable(parent);
    return LoginOutcome::Cancelled;
}

void openPasswordChange(QWidget* parent)
{
    MainCommands::notYetAvailable(parent);
}

void openOperators(QWidget* parent)
{
    MainCommands::notYetAvailable(parent);
}

void openRights(QWidget* parent)
{
    MainCommands::notYetAvailable(parent);
}
