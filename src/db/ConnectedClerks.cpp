/*
 * Packs a computer's and an operator's name into one printable connection name, unpacks such
 * names, and words a list of clerks for display. The name is the prefix, the percent-encoded
 * computer, a slash and the operator in URL-safe Base64; neither encoding produces a slash, so
 * splitting at it is unambiguous. Announcing a name and listing the others is left to the
 * archive's services.
 */
#include "db/ConnectedClerks.h"

#include "db/Database.h"

#include <QByteArray>
#include <QStringList>

namespace {

const QString kPrefix = QStringLiteral("chengchuan/");
constexpr int kLimit = 63; // the server keeps no more of the name

QByteArray encodedOperator(const QString& name)
{
    return name.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

QString ConnectedClerks::applicationName(const QString& computer, const QString& operatorName)
{
    // The computer's name is cut to leave the operator room; the operator's at whole characters.
    QByteArray host = computer.toUtf8().toPercentEncoding();
    if (host.size() > 20) {
        host.truncate(20);
        // The cut may fall inside an escape of three bytes. In 20 bytes, a % at index 18 or 19 has
        // lost a digit and is dropped with what follows; one at 17 is whole.
        const qsizetype escape = host.lastIndexOf('%');
        if (escape >= host.size() - 2)
            host.truncate(escape);
    }
    QString name = operatorName;
    QByteArray who = encodedOperator(name);
    // With the 11 bytes of the prefix, a full 20 for the computer and the slash, 31 remain: seven
    // Chinese characters of three bytes take 28, eight would take 32, so the eighth is chopped.
    while (kPrefix.size() + host.size() + 1 + who.size() > kLimit && !name.isEmpty()) {
        name.chop(1);
        who = encodedOperator(name);
    }
    return kPrefix + QString::fromLatin1(host) + QLatin1Char('/') + QString::fromLatin1(who);
}

std::optional<ConnectedClerks::Clerk> ConnectedClerks::fromApplicationName(const QString& name)
{
    if (!name.startsWith(kPrefix))
        return std::nullopt;
    const QStringList parts = name.mid(kPrefix.size()).split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    Clerk clerk;
    clerk.computer = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[0].toLatin1()));
    auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    clerk.operatorName = QString::fromUtf8(*decoded);
    return clerk;
}

void ConnectedClerks::announce(Database& db, const QString& operatorName)
{
    db.services().announce(operatorName);
}

QList<ConnectedClerks::Clerk> ConnectedClerks::others(Database& db)
{
    return db.services().otherClerks();
}

QString ConnectedClerks::describe(const QList<Clerk>& clerks)
{
    QStringList names;
    for (const Clerk& clerk : clerks) {
        const QString who = clerk.operatorName.isEmpty() ? QStringLiteral("尚未登录的操作员") : clerk.operatorName;
        names << (clerk.computer.isEmpty() ? who : QStringLiteral("%1（%2）").arg(who, clerk.computer));
    }
    return names.join(QStringLiteral("、"));
}
