/*
 * Marks the session as logged in without a dialog; the second step does nothing.
 */
#include "support/LoggedInStart.h"

#include "access/ui/AccessCommands.h"
#include "settings/AppContext.h"

TfrmMain::StartupSteps loggedIn()
{
    return { [](QWidget*) {
                app().session().LoginOK = true;
                return LoginOutcome::LoggedIn;
            },
        [](MainList&) {} };
}
