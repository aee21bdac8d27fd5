#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;

// Records every write to the archive's tables in the history table, in the same statement as
// the write: temporary triggers, made per connection from each table's columns as the file
// has them, append one entry per changed row with the changed columns' values before and after
// (ChangeFields), who and which computer made it, and a hash over the entry and the one before
// it, so that an entry edited or deleted with another tool breaks the chain. Writers only say
// what kind of change they make (ChangeScope); the names of the kinds live above this layer.
class ChangeCapture {
public:
    struct Options {
        std::function<QString()> operatorName; // asked at each write: the operator logged in then
        QString host;
        std::function<QDateTime()> clock; // the time of a write; the system clock when empty
    };

    // Installs the capture on the connection; does nothing on a file without the history table.
    // Installing again (after a column was added) replaces the triggers. Throws DbError.
    static void install(Database& db, Options options);
    // The capture installed on the connection, or none.
    static ChangeCapture* of(Database& db);
    // The clock of every capture without one of its own (tests fix it; empty: the system's).
    static void setDefaultClock(std::function<QDateTime()> clock);

    // The history table and its indexes, each statement safe to run on a file that has them.
    static QString historySchema();
    // The tables whose rows are recorded, as far as a file has them.
    static const QStringList& recordedTables();
    // Tables whose added rows are recorded with their values, not only as added: the personnel
    // file's, so that the history holds the SHA-256 of every page as it was stored.
    static bool recordsAddedValues(const QString& table);
    // Values never written to the history (passwords, keys): only that they changed.
    static bool isSecret(const QString& table, const QString& column);
    // The hash of an entry: its fields in the history table's order, the previous hash first.
    static QString seal(const QStringList& parts);
    // The columns that seal() covers, in its order (after "prev").
    static QString sealedColumns();
    static QString lastHash(Database& db);
    // The entry that starts a new chain segment after the one ending in previousHash.
    static void startSegment(Database& db, const QString& kind, const QString& fields, const QString& previousHash);

    // On a server: brings the session's values (operator, computer, kind, pause, clock) up to
    // date before a statement runs, and notes when a transaction's end undoes them.
    static void beforeStatement(Database& db, const QString& sql);
    // On a server: the connection closes and its capture goes.
    static void forget(Database& db);

    // The kind of the writes that follow; the outermost writer's kind holds. Returns false
    // when a kind was already set (the caller is part of a larger change).
    bool claimKind(const QString& kind);
    void releaseKind();
    QString kind() const;
    // While paused nothing is recorded and the history may be emptied (initialisation).
    void setPaused(bool paused);
    bool paused() const;

    struct State;
    explicit ChangeCapture(std::shared_ptr<State> state);

private:
    static void installOnServer(Database& db, Options options);

    std::shared_ptr<State> m_state;
};

// Sets the kind of change for the writes of its scope: one line at the start of a write path.
class ChangeScope {
public:
    ChangeScope(Database& db, const QString& kind);
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    ChangeCapture* m_capture = nullptr;
    bool m_claimed = false;
};

// Stops recording for its scope: for the writes that empty or replace the archive as a whole,
// which record one entry of their own instead of one per row.
class ChangePause {
public:
    explicit ChangePause(Database& db);
    ~ChangePause();
    ChangePause(const ChangePause&) = delete;
    ChangePause& operator=(const ChangePause&) = delete;

private:
    ChangeCapture* m_capture = nullptr;
    bool m_wasPaused = false;
};
