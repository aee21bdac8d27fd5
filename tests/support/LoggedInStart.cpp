/*
 * Supplies start-up steps that mark the session as logged in without showing anything.
 */
#include "support/LoggedInStart.h"

#include "access/ui/AccessCommands.h"
#include "app/AppContext.h"

TfrmMain::StartupSteps loggedIn()
{
    return { [](QWidget*) {
                app().session().LoginOK = true;
                return LoginOutcome::LoggedIn;
            },
        [](MainList&) {} };
}
