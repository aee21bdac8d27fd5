#pragma once

#include "db/DbError.h"

struct ServerAddress;

// A connection to the archive's server that did not come about, with what the clerk or the IT
// person can do about it in Chinese; the library's own words follow for the IT person.
class ServerConnectFailed : public DbError {
public:
    enum class Reason { Unreachable, Untrusted, NameMismatch, NoDatabase, NoAccount, NoRights, Other };

    ServerConnectFailed(Reason reason, const QString& explanation, const QString& libraryText);

    // The reason a connection failed, read from the library's text.
    static ServerConnectFailed from(const ServerAddress& address, const QString& libraryText);

    Reason reason() const;
    QString explanation() const;

private:
    Reason m_reason;
    QString m_explanation;
};
