/*
 * Turns a ServerAddress into an open libpq connection, and a libpq connection string into a
 * ServerAddress. The connecting half rejects an incomplete address before it touches the network,
 * gathers the options as two parallel arrays, and sorts a failed attempt into a password problem
 * or a ServerConnectFailed. The parsing half accepts only the options it can store. Both hold
 * memory that libpq allocated, so each error branch copies the message out and frees that memory
 * before it throws.
 */
#include "db/ServerConnect.h"

#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ServerConnectFailed.h"
#include "db/ServerPasswordNeeded.h"

#include <QFile>
#include <QSysInfo>
#include <libpq-fe.h>
#include <vector>

// The caller owns the returned connection and must end it with PQfinish.
PGconn* connectToServer(const ServerAddress& address)
{
    if (!address.isSet())
        throw DbError(QStringLiteral("未设置数据库服务器的地址和数据库名。"));
    // With an empty sslrootcert libpq would fall back to a default root file in the user's own
    // profile, so the path has to be set and present before connecting.
    if (address.rootCertificate.isEmpty() || !QFile::exists(address.rootCertificate))
        throw DbError(QStringLiteral("找不到数据库服务器的根证书“%1”：没有它无法确认所连的是本单位的服务器，"
                                     "不能连接。")
                          .arg(address.rootCertificate));

    // Each value is its own parameter: nothing typed into the settings can add an option.
    const QByteArray host = address.host.toUtf8();
    // These byte arrays own the characters that the pointers in values refer to; they must stay
    // alive until PQconnectdbParams has returned.
    const QByteArray port = QByteArray::number(address.port);
    const QByteArray database = address.database.toUtf8();
    const QByteArray user = address.user.toUtf8();
    const QByteArray password = address.password.toUtf8();
    const QByteArray root = QFile::encodeName(address.rootCertificate);
    // Names this program and its computer to the other clerks (ConnectedClerks).
    const QByteArray name = ConnectedClerks::applicationName(QSysInfo::machineHostName()).toUtf8();
    // keys and values are matched by position, so an entry added to one needs its partner at the
    // same index in the other.
    std::vector<const char*> keys { "host", "port", "dbname", "sslmode", "sslrootcert", "client_encoding",
        "application_name", "connect_timeout" };
    std::vector<const char*> values { host.constData(), port.constData(), database.constData(), "verify-full",
        root.constData(), "UTF8", name.constData(), "10" };
    // Without a user, libpq takes its own default: the environment's, or else the name of the
    // system account.
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    // libpq looks into the password file only when no password was given directly, so a typed
    // password wins over a stored one.
    const QByteArray passwordFile = QFile::encodeName(address.passwordFile);
    if (!passwordFile.isEmpty()) {
        keys.push_back("passfile");
        values.push_back(passwordFile.constData());
    }
    // A pulled cable is noticed within about a minute, idle or in the middle of a statement,
    // so that the program can reconnect and say what became of the save.
    for (const auto& [key, value] : { std::pair { "keepalives_idle", "30" }, std::pair { "keepalives_interval", "10" },
             std::pair { "keepalives_count", "3" }, std::pair { "tcp_user_timeout", "60000" } }) {
        // Idle connection: 30 s of silence, then 3 probes 10 s apart, 30 + 3 × 10 = 60 s. Data
        // sent but not acknowledged gets the same limit, 60000 ms.
        keys.push_back(key);
        values.push_back(value);
    }
    // libpq reads the arrays up to the first null keyword, so nothing may be added after this.
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // The final 0 keeps libpq from expanding dbname: a database name containing "=" stays a name
    // and is not read as further options.
    PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 0);
    // Null means only that libpq could not allocate the object; other failures return an object
    // with a bad status, which still has to be finished.
    if (!connection)
        throw DbError(QStringLiteral("无法连接数据库服务器：内存不足"));
    if (PQstatus(connection) != CONNECTION_OK) {
        QString reason = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        // No password in the user's password file, or the one typed at start was refused (the
        // server's words, in English or in its Chinese translation, are all that tells).
        const bool refused = PQconnectionUsedPassword(connection)
            && (reason.contains(QLatin1String("password authentication failed"))
                || reason.contains(QStringLiteral("Password 认证失败")));
        // Either the server wanted a password and none was available, or one was sent and turned
        // down. The second case needs both libpq's flag and the text, so the words alone do not
        // count as a refusal.
        const bool asked = PQconnectionNeedsPassword(connection) || refused;
        PQfinish(connection);
        if (asked)
            throw ServerPasswordNeeded(reason, refused);
        throw ServerConnectFailed::from(address, reason);
    }
    // libpq ignores sslmode when the host is a socket directory (a path starting with a slash), so
    // verify-full in the options does not by itself prove that the link is encrypted.
    if (!PQsslInUse(connection)) {
        PQfinish(connection);
        throw DbError(QStringLiteral("数据库服务器的连接未加密，已拒绝连接。"));
    }
    return connection;
}

ServerAddress serverAddressFrom(const QString& connectionString)
{
    char* error = nullptr;
    // The result lists every option libpq knows, not just those in the string; the ones not
    // mentioned have a null val and leave the ServerAddress default in place.
    PQconninfoOption* options = PQconninfoParse(connectionString.toUtf8().constData(), &error);
    if (!options) {
        QString reason = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("内存不足");
        PQfreemem(error);
        throw DbError(QStringLiteral("无法识别数据库服务器的连接串：%1").arg(reason));
    }
    ServerAddress address;
    // A refusal is noted here and thrown after the loop, because a throw inside it would skip
    // PQconninfoFree. If several options are refused, the last one met is named.
    QString refused;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        // For example, "host=a sslmode=require" fills in the host and then refuses
        // sslmode=require, while sslmode=verify-full matches no branch and passes without being
        // stored.
        const QByteArray keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == "host")
            address.host = value;
        else if (keyword == "port")
            address.port = value.toInt();
        else if (keyword == "dbname")
            address.database = value;
        else if (keyword == "user")
            address.user = value;
        else if (keyword == "password")
            address.password = value;
        else if (keyword == "sslrootcert")
            address.rootCertificate = value;
        else if (keyword == "sslmode" && value != QLatin1String("verify-full"))
            refused = QStringLiteral("sslmode=%1（只能用 verify-full）").arg(value);
        else if (keyword != "sslmode")
            refused = QString::fromLatin1(keyword);
    }
    PQconninfoFree(options);
    if (!refused.isEmpty())
        throw DbError(QStringLiteral("连接串中的选项“%1”不能使用。").arg(refused));
    return address;
}
