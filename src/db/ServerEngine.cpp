/*
 * Serves an archive that lives on a PostgreSQL server. Work on the archive's file is refused with
 * a text naming the clerks still connected, and the rest goes through the one Database and its
 * connection. For the change capture, installCapture creates a state shared with the ChangeCapture
 * object; from then on beforeStatement compares the current session values with those last told
 * and sends them when they differ. The end of a transaction or a reconnection clears that memory,
 * so the values are told again. closing drops the state, after which beforeStatement does nothing.
 */
#include "db/ServerEngine.h"
#include "db/PageObjects.h"
#include "db/PageTable.h"

#include "db/ChangeCaptureState.h"
#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NoticeTriggers.h"
#include "db/PgConnection.h"
#include "db/RowVersions.h"
#include "db/ServerCapture.h"
#include "db/ServerDialect.h"
#include "db/Statement.h"
#include "db/WriterLock.h"

#include <QSysInfo>

namespace {

// The work each file command does, as the refusal names it.
QString workOf(FileCommand command)
{
    // There is no default branch, so a compiler can warn when a new FileCommand has no name here.
    switch (command) {
    case FileCommand::Backup:
    case FileCommand::ExitBackup:
        return QStringLiteral("备份");
    case FileCommand::Restore:
        return QStringLiteral("恢复数据");
    case FileCommand::Compaction:
        return QStringLiteral("压缩和修复");
    case FileCommand::Initialisation:
        return QStringLiteral("初始化数据");
    case FileCommand::KeyChange:
        return QStringLiteral("更换档案密钥");
    case FileCommand::RecoverySheet:
        return QStringLiteral("打印密钥恢复单");
    }
    return {};
}

// Takes the engine because the text is built by fileCommandRefusal, which asks the server who else
// is connected.
[[noreturn]] void refuse(ServerEngine& engine, FileCommand command)
{
    throw DbError(engine.fileCommandRefusal(command));
}

// A statement that ends a transaction undoes the settings made inside it.
bool endsTransaction(const QString& word)
{
    // Only the first word is looked at, so "rollback to savepoint" counts as an end too. That
    // costs at most one extra telling of the session values.
    return word == QLatin1String("commit") || word == QLatin1String("rollback") || word == QLatin1String("end")
        || word == QLatin1String("abort");
}

// No settings are sent ahead of these. In a transaction that has already failed PostgreSQL accepts
// only its end, so a settings statement before the rollback would itself fail.
bool controlsTransaction(const QString& word)
{
    return endsTransaction(word) || word == QLatin1String("begin") || word == QLatin1String("start")
        || word == QLatin1String("savepoint") || word == QLatin1String("release");
}

ServerCapture::Values sessionValues(const ChangeCapture::State& s)
{
    ServerCapture::Values values;
    values.operatorName = s.options.operatorName ? s.options.operatorName() : QString();
    values.host = s.options.host;
    values.kind = s.kind;
    values.paused = s.paused;
    // The clock in the options goes before the default one; with neither, clock stays empty and
    // the server's time is used.
    const std::function<QDateTime()>& clock = s.options.clock ? s.options.clock : changeDefaultClock();
    if (clock)
        values.clock = clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Read afresh on each call, so a change to summer time is noticed. A computer at UTC+8 gives
    // 28800.
    values.utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    return values;
}

} // namespace

ServerEngine::ServerEngine(Database& db, PgConnection& connection)
    : m_db(db)
    , m_connection(connection)
{
}

const Dialect& ServerEngine::dialect() const
{
    return serverDialect();
}

bool ServerEngine::isLocalFile() const
{
    return false;
}

bool ServerEngine::fileCommandsApply() const
{
    return false;
}

QString ServerEngine::fileCommandRefusal(FileCommand command)
{
    QString text
        = QStringLiteral("档案保存在数据库服务器上，不能在本机%1，请由系统管理员在服务器上进行。").arg(workOf(command));
    // The administrator needs the others out of the archive first: say who they are.
    try {
        // Asked inside the try so that a failed query cannot replace the refusal with an error of
        // its own.
        const QList<ConnectedClerk> others = otherClerks();
        if (!others.isEmpty())
            text += QStringLiteral("\n目前还连接着本档案的有：%1。").arg(ConnectedClerks::describe(others));
    } catch (const DbError&) {
        // The refusal stands without the names.
    }
    return text;
}

void ServerEngine::backupTo(const QString&, const Progress&)
{
    refuse(*this, FileCommand::Backup);
}

void ServerEngine::writeCopyWithKey(const QString&, const QString&)
{
    refuse(*this, FileCommand::KeyChange);
}

bool ServerEngine::verify()
{
    // The server keeps its own files sound; what a program can ask is whether it answers.
    return m_db.scalar(QStringLiteral("select 1")).toInt() == 1;
}

void ServerEngine::compact()
{
    refuse(*this, FileCommand::Compaction);
}

void ServerEngine::announce(const QString& operatorName)
{
    // set_config is used because SET takes no bound parameters, and an operator's name may contain
    // quotes. The false makes the name last for the session instead of the current transaction.
    m_db.scalar(QStringLiteral("select set_config('application_name', ?, false)"),
        { ConnectedClerks::applicationName(QSysInfo::machineHostName(), operatorName) });
}

QList<ConnectedClerk> ServerEngine::otherClerks()
{
    QList<ConnectedClerk> clerks;
    // A second connection of this same program carries this connection's name: not another clerk.
    Statement rows = m_db.prepare(QStringLiteral("select application_name from pg_stat_activity "
                                                 "where datname=current_database() and pid<>pg_backend_pid() "
                                                 "and application_name<>current_setting('application_name') "
                                                 "order by backend_start"));
    while (rows.next()) {
        // Connections whose name yields no clerk are passed over, and a clerk with several
        // connections is listed once, at the place of the oldest.
        std::optional<ConnectedClerk> clerk = ConnectedClerks::fromApplicationName(rows.text(0));
        if (clerk && !clerks.contains(*clerk))
            clerks << *clerk;
    }
    return clerks;
}

std::optional<ServerBackups> ServerEngine::serverBackups()
{
    // Kept by the server's own backup job, in a schema of its own that every account reads.
    try {
        // Looked up in the catalogue first, because selecting from a missing table is an error,
        // and inside a transaction that error would make every later statement fail.
        if (m_db.scalar(QStringLiteral("select count(*) from pg_tables where schemaname='chengchuan_backup' "
                                       "and tablename='runs'"))
                .toInt()
            == 0)
            return std::nullopt;
        Statement last = m_db.prepare(QStringLiteral(
            "select extract(epoch from max(finished_at) filter (where succeeded))::bigint, "
            "extract(epoch from max(finished_at))::bigint, "
            "(select succeeded::int from chengchuan_backup.runs order by finished_at desc, id desc limit 1) "
            "from chengchuan_backup.runs"));
        // Aggregates return one row even for an empty table, so a null latest finish, not a
        // missing row, is what shows that no run has finished.
        if (!last.next() || last.isNull(1))
            return std::nullopt;
        ServerBackups backups;
        // Left unset while no run has succeeded; the last attempt is still reported.
        if (!last.isNull(0))
            backups.lastGood = QDateTime::fromSecsSinceEpoch(last.integer(0));
        backups.lastTried = QDateTime::fromSecsSinceEpoch(last.integer(1));
        backups.lastSucceeded = last.integer(2) != 0;
        return backups;
    } catch (const DbError&) {
        // An account not given the right to read it, or a connection lost: nothing to show.
        return std::nullopt;
    }
}

QString ServerEngine::cipherVersion()
{
    return {};
}

void ServerEngine::beforeStatement(const QString& sql)
{
    // telling is true while ServerCapture::apply works on this same Database, so statements issued
    // there pass straight through instead of calling tellSession again without end.
    if (!m_state || m_state->telling)
        return;
    ChangeCapture::State& s = *m_state;
    // "COMMIT;" becomes "commit", and "begin immediate" becomes "begin".
    const QString word = sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower().remove(QLatin1Char(';'));
    if (controlsTransaction(word)) {
        // Values told inside the transaction may be gone from the session. With told emptied, the
        // comparison in tellSession fails at the next ordinary statement and they are sent again;
        // values told before the transaction need no repeat.
        if (endsTransaction(word) && s.toldInTransaction) {
            s.told.clear();
            s.toldInTransaction = false;
        }
        return;
    }
    tellSession();
}

// Brings the session's values (operator, computer, kind, pause, clock) up to date.
void ServerEngine::tellSession()
{
    ChangeCapture::State& s = *m_state;
    const ServerCapture::Values values = sessionValues(s);
    const QStringList told = values.list();
    // A requested new group is sent even when no value has changed.
    if (told == s.told && !s.newGroup)
        return;
    s.telling = true;
    // If apply throws, told and newGroup keep their old contents, so the next statement tries
    // again. Only telling is put back, since left true it would silence every later telling.
    try {
        ServerCapture::apply(m_db, values, s.newGroup);
    } catch (...) {
        s.telling = false;
        throw;
    }
    s.telling = false;
    s.told = told;
    s.newGroup = false;
    // Once set, the mark stays until the transaction ends, however many tellings follow within it.
    s.toldInTransaction = s.toldInTransaction || m_db.inTransaction();
}

void ServerEngine::closing()
{
    // A pointer obtained from capture() is invalid from here on.
    m_capture.reset();
    m_state.reset();
}

void ServerEngine::writeBegun()
{
    // A writer that does not get the lock leaves no transaction open behind it.
    try {
        WriterLock::take(m_db);
    } catch (...) {
        // A failing rollback is swallowed so that the caller sees the error from taking the lock,
        // which is the real cause.
        try {
            m_db.execute(QStringLiteral("rollback"));
        } catch (...) {
        }
        throw;
    }
}

void ServerEngine::installCapture(ChangeCapture::Options options)
{
    // Runs before any member changes: if it throws, the engine keeps the capture it had. It also
    // has to read columnSpellings before options is moved from below.
    ServerCapture::install(m_db, options.columnSpellings);
    auto state = std::make_shared<ChangeCapture::State>();
    state->options = std::move(options);
    m_state = state;
    m_capture = std::make_shared<ChangeCapture>(state);
    // A new session after a dropped connection knows none of the values told to the old one.
    PgConnection::Watcher watcher;
    // The watcher holds the state weakly, so it neither keeps it alive after closing() nor touches
    // it once it is gone.
    watcher.reconnected = [weak = std::weak_ptr<ChangeCapture::State>(state)](const QString&) {
        if (auto lost = weak.lock()) {
            lost->told.clear();
            lost->toldInTransaction = false;
            // The transaction under way was lost with the old connection, so later entries must
            // not join its group.
            lost->newGroup = true;
        }
    };
    m_connection.watch(std::move(watcher));
}

// Null before installCapture has run and after closing(). The engine keeps ownership.
ChangeCapture* ServerEngine::capture()
{
    return m_capture.get();
}

void ServerEngine::startSegment(const QString& kind, const QString& fields, const QString& previousHash)
{
    ServerCapture::startSegment(m_db, kind, fields, previousHash);
}

PgConnection* ServerEngine::noticeSource()
{
    return &m_connection;
}

void ServerEngine::ensureNoticeTriggers()
{
    // Installing needs the right to create triggers, so an archive that already has them is left
    // alone.
    if (!NoticeTriggers::installed(m_db))
        NoticeTriggers::install(m_db);
}

QString ServerEngine::derivedScriptName() const
{
    return QStringLiteral(":/db/derived_server.sql");
}

QStringList ServerEngine::derivedTriggers() const
{
    return { QStringLiteral("staff_tally_change") };
}

void ServerEngine::createRowVersionTrigger(const QString& table)
{
    m_db.executeScript(RowVersions::serverTrigger(table));
}

bool ServerEngine::ownsSchema() const
{
    // The program's account may not make tables or triggers: the owner made everything when
    // building, uploading or upgrading the archive.
    return false;
}

// Always gives a replacement error, with the original message kept in brackets at the end for the
// administrator.
std::optional<DbError> ServerEngine::upgradeRefusal(int found, int needed, const DbError& error) const
{
    return DbError(QStringLiteral("服务器上的档案是由较早版本的程序建立的（档案结构第 %1 版，本程序需要第 %2 版），"
                                  "本程序的数据库账号无权升级它。请系统管理员在服务器上再运行一次 chengchuan-server "
                                  "（或 makedb 的 --upgrade）升级档案后再打开。\n（%3）")
                       .arg(found)
                       .arg(needed)
                       .arg(error.message()));
}

bool ServerEngine::capturesRowByRow() const
{
    return false;
}

// Nothing is done here: no cache is held by this class.
void ServerEngine::releaseCache()
{
}

bool ServerEngine::hasLoginRoles() const
{
    return true;
}

std::unique_ptr<PageObjects> ServerEngine::pageObjects()
{
    return std::make_unique<PageTable>(m_db);
}

QString ServerEngine::pageObjectsSchema() const
{
    // "if not exists" lets the statement run again on an archive that already has the table,
    // leaving its pages as they are.
    return QStringLiteral("create table if not exists page_object (name text primary key, data blob not null);");
}
