/*
 * Classifies a failed connection by searching libpq's English error text for known phrases, and
 * pairs the Reason found with an explanation in Chinese. The tests run in order and the first
 * match returns, so a new phrase must not also occur in texts meant for a later test. Text that
 * matches nothing becomes Reason::Other. The base class receives the explanation joined with the
 * library's words, while the explanation alone is kept beside it.
 */
#include "db/ServerConnectFailed.h"

#include "db/ServerAddress.h"

namespace {

QString fullText(const QString& explanation, const QString& libraryText)
{
    if (libraryText.isEmpty())
        return explanation;
    return QStringLiteral("%1\n\n（数据库服务器的原话：%2）").arg(explanation, libraryText);
}

// One phrase is enough, and case is ignored. Where two phrases must both occur, the caller joins
// two calls with &&.
bool mentions(const QString& text, std::initializer_list<const char*> phrases)
{
    for (const char* phrase : phrases)
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

ServerConnectFailed::ServerConnectFailed(Reason reason, const QString& explanation, const QString& libraryText)
    : DbError(fullText(explanation, libraryText))
    , m_reason(reason)
    , m_explanation(explanation)
{
}

ServerConnectFailed ServerConnectFailed::from(const ServerAddress& address, const QString& libraryText)
{
    // Host and port together, such as "db1:5432"; the name mismatch below uses the host alone,
    // since a certificate carries no port.
    const QString where = QStringLiteral("%1:%2").arg(address.host).arg(address.port);
    // libpq's texts, which no option turns into Chinese on a machine without its translation.
    if (mentions(libraryText, { "does not match host name", "server certificate for" }))
        return { Reason::NameMismatch,
            QStringLiteral("服务器证书上的名称与“%1”不符：连接文件或设置中的服务器名称不是证书上的名称。"
                           "请系统管理员用 chengchuan-server 的 --name 加上这个名称，或改用证书上的名称。")
                .arg(address.host),
            libraryText };
    if (mentions(libraryText,
            { "certificate verify failed", "root certificate file", "unable to get local issuer",
                "self-signed certificate", "self signed certificate" }))
        return { Reason::Untrusted,
            QStringLiteral("服务器 %1 的证书不受信任：它不是本单位的证书颁发机构签发的，可能连到了别的服务器，"
                           "或者连接文件不是这台服务器的。请向系统管理员要这台服务器的连接文件。")
                .arg(where),
            libraryText };
    // Both parts are needed: "does not exist" also appears in texts about roles, and "database"
    // with a quoted name also in "permission denied for database", which has to reach the NoRights
    // test below.
    if (mentions(libraryText, { "database \"" }) && mentions(libraryText, { "does not exist" }))
        return { Reason::NoDatabase,
            QStringLiteral("服务器 %1 上没有数据库“%2”：请系统管理员用 chengchuan-server 建立它，"
                           "或确认连接文件中的数据库名。")
                .arg(where, address.database),
            libraryText };
    // Said only where the server asks no password of the account; the sign-in tells it no
    // apart from a wrong password.
    if (mentions(libraryText, { "role \"" }) && mentions(libraryText, { "does not exist" }))
        return { Reason::NoAccount, QStringLiteral("服务器 %1 上没有账号“%2”。").arg(where, address.user),
            libraryText };
    if (mentions(libraryText,
            { "permission denied for database", "no pg_hba.conf entry", "pg_hba.conf rejects",
                "not permitted to log in" }))
        return { Reason::NoRights,
            QStringLiteral("程序账号“%1”没有使用服务器 %2 上的档案“%3”的权限：请系统管理员再运行一次 "
                           "chengchuan-server（它会恢复程序账号的权限和这台电脑所在网络的连接许可）。")
                .arg(address.user, where, address.database),
            libraryText };
    // These general phrases come last, so a text that also names a more exact cause has already
    // returned.
    if (mentions(libraryText,
            { "connection refused", "could not connect", "timeout expired", "could not translate host",
                "no route to host", "network is unreachable", "name or service not known",
                "server closed the connection" }))
        return { Reason::Unreachable,
            QStringLiteral("连接不上数据库服务器 %1：服务器没有开机或数据库没有运行，或者网络不通、"
                           "服务器名称或端口不对。")
                .arg(where),
            libraryText };
    // The library's words are the only detail here, so they must be passed on.
    return { Reason::Other, QStringLiteral("无法连接数据库服务器 %1。").arg(where), libraryText };
}

ServerConnectFailed::Reason ServerConnectFailed::reason() const
{
    return m_reason;
}

// Leaves out the library's words, which the text given to DbError includes.
QString ServerConnectFailed::explanation() const
{
    return m_explanation;
}
