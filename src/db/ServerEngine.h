#pragma once

#include "db/EngineServices.h"

class PgConnection;

// An archive on a server: several programs at once, each named after its clerk; the change
// capture's values reach the session before each statement; the writer's lock is the
// server's; the file services are the administrator's work on the server.
class ServerEngine : public EngineServices {
public:
    ServerEngine(Database& db, PgConnection& connection);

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
    void tellSession();

    Database& m_db;
    PgConnection& m_connection;
    std::shared_ptr<ChangeCapture::State> m_state;
    std::shared_ptr<ChangeCapture> m_capture;
};
