#pragma once

#include <QString>

class Database;

// The password check of the login and re-login dialogs, with their count of wrong
// passwords in a row: the third one in a row ends the program.
class LoginAttempts {
public:
    enum class Result {
        Accepted,
        Wrong, // tell the operator and let him try again
        TooMany, // the third wrong password in a row
    };

    Result attempt(Database& db, const QString& name, const QString& password);
    // The same for a password checked elsewhere (by the server, at the sign-in).
    Result record(bool fitted);
    int wrongInARow() const;

private:
    int m_wrongInARow = 0;
};
