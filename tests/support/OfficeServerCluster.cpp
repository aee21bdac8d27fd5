/*
 * Runs the server command and the PostgreSQL tools as child processes against one temporary
 * folder. command() passes the port, names and folders chosen here; the path methods then point at
 * the files expected under the same folder, which secret() and clerkAddress() read. Everything
 * depends on m_dir, which is removed after the destructor has stopped the server.
 */
#include "support/OfficeServerCluster.h"

#include "settings/ServerConnectionFile.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>

namespace {
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
}

OfficeServerCluster::OfficeServerCluster(const QString& name)
    : m_name(name)
{
    // Listening on port 0 lets the system choose a free port; the probe is closed so that the
    // server can bind that number later. m_port stays 0 if listening fails.
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, 0))
        m_port = probe.serverPort();
    probe.close();
    // The cluster's folder must be reachable by the unprivileged server account.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ReadOther);
}

OfficeServerCluster::~OfficeServerCluster()
{
    stop();
}

// Blocks for up to three minutes. A command that does not start, crashes or runs out of time gives
// the default Run, with exit code -1 and no texts, so it differs from a command that reports an
// error itself.
OfficeServerCluster::Run OfficeServerCluster::command(const QStringList& extra, const QString& database)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CHENGCHUAN_SETTINGS"), QStringLiteral(REPO_DIR "/data/chengchuan.ini"));
    // The timer's units go to the scratch folder, never into this machine's systemd.
    environment.insert(QStringLiteral("CHENGCHUAN_SYSTEMD_DIR"), m_dir.filePath("systemd"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("CHENGCHUAN_SERVER_COMMAND"),
        QStringList { "--name", m_name, "--network", "127.0.0.1/32", "--listen", "127.0.0.1", "--port",
            QString::number(m_port), "--cluster-dir", folder(), "--out", m_dir.filePath("out"), "--database", database }
            + extra);
    // With its input closed, a command that asks a question reads end of file instead of waiting
    // for an answer.
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Fails in the same way as command(), but passes neither the port nor the settings file, only the
// cluster folder and the database after the caller's arguments.
OfficeServerCluster::Run OfficeServerCluster::subcommand(const QStringList& arguments, const QString& database)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CHENGCHUAN_SYSTEMD_DIR"), m_dir.filePath("systemd"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("CHENGCHUAN_SERVER_COMMAND"),
        arguments + QStringList { "--cluster-dir", folder(), "--database", database });
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool OfficeServerCluster::superuserSql(const QString& sql, const QString& database)
{
    // The folder given as host makes psql use the Unix socket there, and -X keeps a personal
    // psqlrc out of the run. A runuser that cannot start gives a negative code, hence false.
    return QProcess::execute(QStringLiteral("runuser"),
               { "-u", "postgres", "--", kBin + "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", folder() + "/run",
                   "-p", QString::number(m_port), "-d", database, "-c", sql })
        == 0;
}

void OfficeServerCluster::stop()
{
    // The server keeps this file while it runs, so stopping twice, or before a cluster exists,
    // does nothing. An immediate stop skips the shutdown checkpoint, and the next start() goes
    // through recovery. Waiting with -w keeps the folder from being removed under a live server.
    if (QFile::exists(folder() + "/data/postmaster.pid"))
        QProcess::execute(QStringLiteral("runuser"),
            { "-u", "postgres", "--", kBin + "pg_ctl", "-D", folder() + "/data", "-m", "immediate", "-w", "stop" });
}

bool OfficeServerCluster::start()
{
    return QProcess::execute(QStringLiteral("runuser"),
               { "-u", "postgres", "--", kBin + "pg_ctl", "-D", folder() + "/data", "-l", folder() + "/server.log",
                   "-w", "start" })
        == 0;
}

int OfficeServerCluster::port() const
{
    return m_port;
}

QString OfficeServerCluster::folder() const
{
    return m_dir.filePath(QStringLiteral("cluster"));
}

QString OfficeServerCluster::adminFile(const QString& name) const
{
    return folder() + QStringLiteral("/admin/") + name;
}

QString OfficeServerCluster::connectionFile(const QString& database) const
{
    return m_dir.filePath(QStringLiteral("out/%1.cclink").arg(database));
}

QString OfficeServerCluster::secret(const QString& database, const QString& name) const
{
    QFile file(adminFile(database + QStringLiteral(".secrets")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The equals sign is part of the match, so a name that merely begins another does not match.
    // For clerk_password, 14 characters long, the value starts at position 15. No matching line or
    // an unreadable file gives an empty text.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(name.toUtf8() + '='))
            return QString::fromUtf8(line.mid(name.size() + 1));
    return {};
}

ServerAddress OfficeServerCluster::clerkAddress(const QString& database)
{
    const ServerConnectionFile link = ServerConnectionFile::read(connectionFile(database));
    const QString root = scratch(database + QStringLiteral("-root.crt"));
    // The address carries a path to the root certificate, not its bytes, so the certificate is
    // written to a scratch file named after the database and replaced on each call.
    QFile file(root);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(link.rootCertificate);
    ServerAddress address;
    address.host = link.host;
    address.port = link.port;
    address.database = link.database;
    address.user = link.user;
    address.password = secret(database, QStringLiteral("clerk_password"));
    address.rootCertificate = root;
    return address;
}

QString OfficeServerCluster::scratch(const QString& name) const
{
    return m_dir.filePath(name);
}
