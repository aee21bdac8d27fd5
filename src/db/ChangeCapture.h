#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;

// Records every write to the archive's tables in the history table, in the same statement as
// the write: triggers made from each table's columns as the archive has them (FileCapture on
// the file, ServerCapture on a server; the connection's engine installs its own) append one
// entry per changed row with the changed columns' values before and after
// (ChangeFields), who and which computer made it, and a hash over the entry and the one before
// it, so that an entry edited or deleted with another tool breaks the chain. Writers only say
// what kind of change they make (ChangeScope); the names of the kinds live above this layer.
class ChangeCapture {
public:
    struct Options {
        std::function<QString()> operatorName; // asked at each write: the operator logged in then
        QString host;
        std::function<QDateTime()> clock; // the time of a write; the system clock when empty
        // Column names as the history records them, by table, where the schema file does not
        // spell them (the operator's right columns): a server folds every name to lower case.
        QHash<QString, QStringList> columnSpellings;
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
    // The columns that seal() covers, in its order (after "prev"). The last, the entry's
    // person, is left out when empty: entries written before it was kept were sealed without.
    static QString sealedColumns();
    static QString lastHash(Database& db);
    // The entry that starts a new chain segment after the one ending in previousHash.
    static void startSegment(Database& db, const QString& kind, const QString& fields, const QString& previousHash);
    // The column that names a row of a table without an employee number in the window ("Name"
    // for baseinfo), matched among the table's columns; empty when it has none.
    static QString labelColumn(const QString& table, const QStringList& columns);
    // The text a NULL stands for in seal().
    static QChar nullMark();

    // What the file's triggers stamp on an entry, for entries written in one pass by the code
    // (ColumnValues): the transaction's one time and group, the group being the id of its
    // first entry when it has none yet.
    struct Stamp {
        QString at;
        QString operatorName;
        QString host;
        QString kind;
        qint64 group = 0;
    };
    Stamp stamp(qint64 firstId);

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
