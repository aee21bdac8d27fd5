#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The commands that work on the archive as one file; on a server the administrator does
// their work there.
enum class FileCommand { Backup, Restore, Compaction, Initialisation, KeyChange, ExitBackup, RecoverySheet };

// Another program connected to the same archive (only a server archive has any).
struct ConnectedClerk {
    QString operatorName; // empty before the login
    QString computer;
    bool operator==(const ConnectedClerk& other) const = default;
};

// What the server's nightly backup job has recorded.
struct ServerBackups {
    QDateTime lastGood; // invalid while no backup has succeeded
    QDateTime lastTried;
    bool lastSucceeded = false;
};

// The work on the archive as a whole, done by the engine that holds it. Each connection has
// the services of its engine, chosen where it opens (Database::services()).
class ArchiveServices {
public:
    // Called with the share done, 0..100; returning false cancels.
    using Progress = std::function<bool(int percent)>;

    virtual ~ArchiveServices() = default;

    // Whether backup, restore, compaction, initialisation, key change, exit backup and the
    // recovery sheet apply to the open archive (asks nothing of the engine).
    virtual bool fileCommandsApply() const = 0;
    // Empty when the command applies; otherwise the text to show, naming the clerks still
    // connected when the engine can tell them.
    virtual QString fileCommandRefusal(FileCommand command) = 0;
    // Throws DbError with the refusal when the command does not apply.
    void requireFileCommand(FileCommand command);

    // Writes a copy of the archive, encrypted with its own key and checked, into a new file
    // (mode 600), removed again on failure. Throws DbError or std::runtime_error.
    virtual void backupTo(const QString& newFile, const Progress& progress) = 0;
    // The same with another key; the copy is checked to open with it and to hold what the
    // archive holds.
    virtual void writeCopyWithKey(const QString& newFile, const QString& key) = 0;
    // Whether the engine finds the archive's structure sound.
    virtual bool verify() = 0;
    // Rebuilds the archive without its free space. Throws DbError.
    virtual void compact() = 0;

    // Names this connection after the operator who logged in, for the others to see.
    virtual void announce(const QString& operatorName) = 0;
    // The other programs' connections to the same archive, each clerk once.
    virtual QList<ConnectedClerk> otherClerks() = 0;

    // The outcome of the backups the server makes of itself; nothing where no such job has
    // recorded any (a file archive is backed up by its clerks).
    virtual std::optional<ServerBackups> serverBackups() = 0;

    // The cipher's version; empty where the engine encrypts nothing itself.
    virtual QString cipherVersion() = 0;
};
