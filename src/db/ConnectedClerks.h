#pragma once

#include "db/ArchiveServices.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// Who else works on an archive on a server. Each program names its connection after the
// computer and, once someone has logged in, the operator (the server's application_name,
// which only takes printable ASCII: the names travel encoded), so every program can see the
// others. A file archive has one program and no one else.
class ConnectedClerks {
public:
    using Clerk = ConnectedClerk;

    // The connection's name for the server, at most 63 bytes.
    static QString applicationName(const QString& computer, const QString& operatorName = {});
    // The clerk a connection's name stands for; nothing for a connection of another program.
    static std::optional<Clerk> fromApplicationName(const QString& name);

    // Names the connection after the operator who logged in (ArchiveServices::announce).
    static void announce(Database& db, const QString& operatorName);
    // The other programs' connections to the same archive (ArchiveServices::otherClerks).
    static QList<Clerk> others(Database& db);
    // "张三（PC-01）、李四（PC-02）".
    static QString describe(const QList<Clerk>& clerks);
};
