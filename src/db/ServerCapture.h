#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// The change capture of an archive on a server: the same entries as the file's, written by the
// server's own triggers, made from each recorded table's columns as the server has them. The
// values only the program knows (operator, computer, kind, pause, a fixed clock) reach the
// session through settings the triggers read; the chain is extended under one lock for all
// clients, so that two writers never take the same place in it.
class ServerCapture {
public:
    // The session values, in the order values() gives them.
    struct Values {
        QString operatorName;
        QString host;
        QString kind;
        bool paused = false;
        QString clock; // "yyyy-MM-dd HH:mm:ss", or empty: the server's time in utcOffset
        int utcOffset = 0; // seconds east of UTC of the program's computer
        QStringList list() const;
    };

    // Brings the functions and triggers up to date with the tables' columns; nothing is written
    // when they already are. spellings: column names by table that the schema file does not
    // spell (ChangeCapture::Options). Throws DbError.
    static void install(Database& db, const QHash<QString, QStringList>& spellings);
    // Sets the session's values; newGroup starts a new group of entries in the transaction.
    static void apply(Database& db, const Values& values, bool newGroup);
    // One entry that starts a new chain segment (initialisation, restore).
    static void startSegment(Database& db, const QString& kind, const QString& fields, const QString& previousHash);
};
