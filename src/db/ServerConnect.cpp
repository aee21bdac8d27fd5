#include "db/ServerConnect.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QFile>
#include <libpq-fe.h>
#include <vector>

PGconn* connectToServer(const ServerAddress& address)
{
    if (!address.isSet())
        throw DbError(QStringLiteral("未设置数据库服务器的地址和数据库名。"));
    if (address.rootCertificate.isEmpty() || !QFile::exists(address.rootCertificate))
        throw DbError(QStringLiteral("找不到数据库服务器的根证书“%1”：没有它无法确认所连的是本单位的服务器，"
                                     "不能连接。")
                          .arg(address.rootCertificate));

    // Each value is its own parameter: nothing typed into the settings can add an option.
    const QByteArray host = address.host.toUtf8();
    const QByteArray port = QByteArray::number(address.port);
    const QByteArray database = address.database.toUtf8();
    const QByteArray user = address.user.toUtf8();
    const QByteArray password = address.password.toUtf8();
    const QByteArray root = QFile::encodeName(address.rootCertificate);
    std::vector<const char*> keys { "host", "port", "dbname", "sslmode", "sslrootcert", "client_encoding",
        "application_name", "connect_timeout" };
    std::vector<const char*> values { host.constData(), port.constData(), database.constData(), "verify-full",
        root.constData(), "UTF8", "chengchuan", "10" };
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!connection)
        throw DbError(QStringLiteral("无法连接数据库服务器：内存不足"));
    if (PQstatus(connection) != CONNECTION_OK) {
        QString reason = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQfinish(connection);
        throw DbError(QStringLiteral("无法连接数据库服务器 %1:%2：%3").arg(address.host).arg(address.port).arg(reason));
    }
    if (!PQsslInUse(connection)) {
        PQfinish(connection);
        throw DbError(QStringLiteral("数据库服务器的连接未加密，已拒绝连接。"));
    }
    return connection;
}
