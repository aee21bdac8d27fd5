#pragma once

#include "db/DbError.h"

// The server wants a password that the user's password file does not give, or refused the one
// typed at start: the program asks for it (again).
class ServerPasswordNeeded : public DbError {
public:
    ServerPasswordNeeded(const QString& reason, bool typedPasswordRefused);

    bool typedPasswordRefused() const;

private:
    bool m_refused;
};
