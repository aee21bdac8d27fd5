/*
 * Tries out a server's archive from a connection file, then switches the program to it or back to
 * the local file by rewriting the settings. check() works from a scratch folder and changes no
 * settings; join() and leave() replace only the [server] section and keep the other lines. Private
 * files all go through writePrivate(), which throws std::runtime_error on failure, while check()
 * reports trouble on the server as DbError or ServerConnectFailed.
 */
#include "main/ServerJoin.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/OperatorLogins.h"
#include "db/ServerConnectFailed.h"
#include "main/MainWindowSettings.h"
#include "settings/ProgramFolder.h"
#include "settings/ServerConnectionFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

const QString kRootFile = QStringLiteral("server-root.crt");
const QString kPasswordFile = QStringLiteral("server.pgpass");

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Written whole or not at all, readable by this user alone from the first byte on.
void writePrivate(const QString& path, const QByteArray& content)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入“%1”：%2").arg(path, out.errorString()));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(content);
    // commit() also reports an earlier failed write, so write() needs no test of its own. Until it
    // succeeds, the old file at this path stays as it was.
    if (!out.commit())
        fail(QStringLiteral("无法写入“%1”：%2").arg(path, out.errorString()));
}

// The settings file's lines without its [server] section.
QStringList withoutServerSection(const QString& settingsFile)
{
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取设置文件“%1”。").arg(settingsFile));
    QStringList kept;
    bool inServer = false;
    // A line in brackets switches the state: "[server]" starts the skipping, its own header
    // included, and the next other header ends it. Comments inside the section go with it, and a
    // second [server] section is dropped too.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            inServer = trimmed == QLatin1String("[server]");
        if (!inServer)
            kept << line;
    }
    // join() puts a blank line before its section; without this trim, blank lines would pile up
    // with each join and leave.
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    return kept;
}

QString escaped(QString text)
{
    // Backslashes come first, or the one put before a colon would be doubled as well: a:b\c
    // becomes a\:b\\c.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char(':'), QLatin1String("\\:"));
}

} // namespace

JoinedArchive ServerJoin::check(const ServerConnectionFile& link, const QString& password)
{
    // The address takes the certificate as a file path, so it is written to a temporary folder.
    // Being declared before the connection, the folder outlives it and is removed on the way out.
    QTemporaryDir scratch;
    const QString root = scratch.filePath(kRootFile);
    writePrivate(root, link.rootCertificate);
    ServerAddress address;
    address.host = link.host;
    address.port = link.port;
    address.database = link.database;
    address.user = link.user;
    address.password = password;
    address.rootCertificate = root;
    std::unique_ptr<Database> db = Database::openServer(address);
    // Only the reading is covered here: what openServer() throws goes to the caller unchanged.
    try {
        JoinedArchive archive;
        archive.organisation = MainWindowSettings::load(*db).title;
        archive.headCount = db->scalar(QStringLiteral("select count(*) from baseinfo where sflz=0")).toInt();
        archive.operatorSignIn = OperatorLogins::apply(*db);
        return archive;
    } catch (const DbError& error) {
        // Told apart by the message text, in English or Chinese, as the server may word its errors
        // in either language.
        if (error.message().contains(QLatin1String("permission denied"))
            || error.message().contains(QStringLiteral("权限不够")))
            throw ServerConnectFailed(ServerConnectFailed::Reason::NoRights,
                QStringLiteral("程序账号“%1”连上了服务器，但没有读取档案的权限：请系统管理员再运行一次 "
                               "chengchuan-server（它会恢复程序账号的权限）。")
                    .arg(link.user),
                error.message());
        // The connection stands by now, so this comes from a query that found no such table or
        // column: the database exists but holds no archive.
        if (error.message().contains(QLatin1String("does not exist")))
            throw ServerConnectFailed(ServerConnectFailed::Reason::NoDatabase,
                QStringLiteral("数据库“%1”里还没有档案：请系统管理员用 chengchuan-server 建立或上传档案。")
                    .arg(link.database),
                error.message());
        throw;
    }
}

QString ServerJoin::passwordLine(const ServerConnectionFile& link, const QString& password)
{
    // One arg() call fills all five places in a single pass, so a password that contains "%1" is
    // kept as typed.
    return QStringLiteral("%1:%2:%3:%4:%5\n")
        .arg(escaped(link.host), QString::number(link.port), escaped(link.database), escaped(link.user),
            escaped(password));
}

void ServerJoin::join(const ProgramFolder& folder, const ServerConnectionFile& link, const QString& password,
    bool remember, bool operatorSignIn)
{
    // Operator sign-in overrules remember, so the branch below also deletes a password file left
    // from an earlier join.
    remember = remember && !operatorSignIn;
    writePrivate(folder.file(kRootFile), link.rootCertificate);
    if (remember)
        writePrivate(folder.file(kPasswordFile), passwordLine(link, password).toUtf8());
    else
        QFile::remove(folder.file(kPasswordFile));
    QStringList lines = withoutServerSection(folder.settingsFile());
    lines << QString() << QStringLiteral("[server]") << QStringLiteral("host=") + link.host
          << QStringLiteral("port=") + QString::number(link.port) << QStringLiteral("database=") + link.database
          << QStringLiteral("user=") + link.user << QStringLiteral("root_certificate=") + kRootFile;
    if (remember)
        lines << QStringLiteral("password_file=") + kPasswordFile;
    if (operatorSignIn)
        lines << QStringLiteral("sign_in=operator");
    // Written last, so the [server] section never names a certificate or password file that could
    // not be written; a failure before this leaves the settings unchanged.
    writePrivate(folder.settingsFile(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

void ServerJoin::leave(const ProgramFolder& folder)
{
    // The section goes before the password file: if writing fails, the exception leaves both in
    // place and still matching.
    const QStringList lines = withoutServerSection(folder.settingsFile());
    writePrivate(folder.settingsFile(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    QFile::remove(folder.file(kPasswordFile));
}

QString ServerJoin::describe(const ServerAddress& server, const QString& localFile)
{
    if (server.isSet())
        return QStringLiteral("服务器档案：%1/%2").arg(server.host, server.database);
    return QStringLiteral("本机档案：%1").arg(QFileInfo(localFile).fileName());
}
