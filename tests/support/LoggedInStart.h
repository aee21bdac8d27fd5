#pragma once

#include "main/ui/TfrmMain.h"

// Start-up steps for a main window under test: the login dialog is skipped (the operator of
// TestProgramFolder counts as logged in) and nothing is asked after the list is shown.
TfrmMain::StartupSteps loggedIn();
