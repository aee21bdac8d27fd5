#pragma once

#include <QString>

// Values the windows of one run share. Pickers hand their result back to the caller as a
// return value; these are the values that really belong to the whole session.
struct Session {
    QString CurrentOperator; // the logged-in operator
    QString CurrentBID; // the employee number a command works on
    QString CurrentCity; // the city of the postcode row being edited
    QString SearchCondition; // the condition a search window describes (display only)
    QString OldDepartmentName; // a department's name before renaming
    bool LoginOK = false; // an operator is logged in (login or unlock succeeded)
    bool Unlocked = false; // the main window is shown again after the lock screen
    bool SignedInAtStart = false; // the operator signed in to the server before the archive opened
};
