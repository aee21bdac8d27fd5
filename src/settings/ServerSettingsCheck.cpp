/*
 * Walks the settings text line by line, remembering whether the current section is [server], and
 * throws at the first line that breaks a rule. Lines of other sections are passed over, but a
 * section name close to "server" is refused as a misspelling. Entries with a value are collected
 * on the way, and the required ones are looked up at the end, when the whole text has been seen.
 */
#include "settings/ServerSettingsCheck.h"

#include <QList>
#include <QStringList>
#include <stdexcept>

namespace {

const QStringList kKeys { QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("database"),
    QStringLiteral("user"), QStringLiteral("root_certificate"), QStringLiteral("password_file"),
    QStringLiteral("sign_in") };

// Letters to change, insert or remove to turn one word into the other.
int distance(const QString& a, const QString& b)
{
    // One row of the edit-distance table is enough: row[j] is the cost of turning the letters of a
    // read so far into the first j letters of b. "sever" against "server" ends at 1, one letter
    // inserted.
    QList<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal.
            const int above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[b.size()];
}

[[noreturn]] void refuse(const QString& fileName, int line, const QString& what)
{
    throw std::runtime_error(QStringLiteral("设置文件“%1”第 %2 行%3").arg(fileName).arg(line).arg(what).toStdString());
}

} // namespace

void ServerSettingsCheck::check(const QByteArray& settingsText, const QString& fileName)
{
    const QList<QByteArray> lines = settingsText.split('\n');
    bool inServer = false;
    // Counts from 1; 0 means no [server] heading was found.
    int sectionLine = 0;
    QStringList given;
    for (int at = 0; at < lines.size(); ++at) {
        const QString line = QString::fromUtf8(lines[at]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // The match is exact, but the closeness test uses lower case: "[Server]" fails here,
            // then has distance 0 and is refused, as is "[sever]" with distance 1.
            inServer = name == QLatin1String("server");
            if (inServer)
                sectionLine = at + 1;
            else if (distance(name.toLower(), QStringLiteral("server")) <= 2)
                refuse(fileName, at + 1,
                    QStringLiteral("的节名“[%1]”不认识：服务器档案的设置要写在 [server] 节中。").arg(name));
            continue;
        }
        if (!inServer)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without an equals sign is refused even when it is a known word such as "host";
        // the whole line then serves as the name in the message.
        const QString key = equals < 0 ? line : line.left(equals).trimmed();
        if (equals < 0 || !kKeys.contains(key))
            refuse(fileName, at + 1,
                QStringLiteral("：[server] 节中没有“%1”这一项（可用的项：%2）。")
                    .arg(key, kKeys.join(QStringLiteral("、"))));
        const QString value = line.mid(equals + 1).trimmed();
        // An empty port is refused because toInt fails on it, whereas an empty sign_in passes.
        if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (!ok || port <= 0 || port > 65535)
                refuse(fileName, at + 1, QStringLiteral("：端口“%1”不对。").arg(value));
        }
        if (key == QLatin1String("sign_in") && !value.isEmpty() && value != QLatin1String("operator"))
            refuse(fileName, at + 1, QStringLiteral("：sign_in 只能是 operator（操作员各用自己的账号登录）。"));
        // "host=" does not count as given, so it is reported below as missing, at the line of the
        // section heading.
        if (!value.isEmpty())
            given << key;
    }
    // Without a [server] section there is nothing to require.
    if (sectionLine == 0)
        return;
    for (const QString& needed : { QStringLiteral("host"), QStringLiteral("database") })
        if (!given.contains(needed))
            refuse(fileName, sectionLine, QStringLiteral("：[server] 节中缺少“%1”这一项。").arg(needed));
}
