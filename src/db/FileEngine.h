#pragma once

#include "db/EngineServices.h"

struct sqlite3;

// How Database opens an archive file.
enum class FileOpenMode : int { ReadWrite, ReadOnly, CreateIfMissing };

// The encrypted archive file's engine: one program, no notices, the writer's lock in its
// "begin immediate", and the file services (copy, key change, check, compaction).
class FileEngine : public EngineServices {
public:
    FileEngine(Database& db, sqlite3* handle);

    // The engine's handle on the file; throws DbError when it is missing (and not to be
    // created) or cannot be opened. A file that is created is for its owner only.
    static sqlite3* openHandle(const QString& path, FileOpenMode mode);
    // Gives the engine the key and proves it with a probe query, so that a wrong key or a
    // damaged file shows at open and not at some later read. Throws DbError.
    void unlock(const QString& key);

    const Dialect& dialect() const override;
    bool isLocalFile() const override;
    bool capturesRowByRow() const override;
    void releaseCache() override;
    bool hasLoginRoles() const override;
    std::unique_ptr<PageObjects> pageObjects() override;
    QString pageObjectsSchema() const override;

    bool fileCommandsApply() const override;
    QString fileCommandRefusal(FileCommand command) override;
    void backupTo(const QString& newFile, const Progress& progress) override;
    void writeCopyWithKey(const QString& newFile, const QString& key) override;
    bool verify() override;
    void compact() override;
    void announce(const QString& operatorName) override;
    QList<ConnectedClerk> otherClerks() override;
    std::optional<ServerBackups> serverBackups() override;
    QString cipherVersion() override;

    void beforeStatement(const QString& sql) override;
    void closing() override;
    void writeBegun() override;
    void installCapture(ChangeCapture::Options options) override;
    ChangeCapture* capture() override;
    void startSegment(const QString& kind, const QString& fields, const QString& previousHash) override;
    PgConnection* noticeSource() override;
    void ensureNoticeTriggers() override;
    QString derivedScriptName() const override;
    QStringList derivedTriggers() const override;
    void createRowVersionTrigger(const QString& table) override;
    bool ownsSchema() const override;
    std::optional<DbError> upgradeRefusal(int found, int needed, const DbError& error) const override;

private:
    Database& m_db;
    sqlite3* m_handle;
    std::shared_ptr<ChangeCapture> m_capture;
};
