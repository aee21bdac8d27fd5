/*
 * Turns a connection file into its four settings and a root certificate, or throws at the first
 * thing that does not fit. read() caps the size and passes the bytes to parse(), which works in
 * two passes over one list of lines: key=value lines up to the first certificate marker, then the
 * remainder as PEM. Completeness is checked last, so a faulty line is reported before a missing
 * entry.
 */
#include "settings/ServerConnectionFile.h"

#include <QFile>
#include <QList>
#include <stdexcept>

namespace {

[[noreturn]] void refuse(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString lineText(int number, const QString& what)
{
    return QStringLiteral("连接文件第 %1 行%2").arg(number).arg(what);
}

} // namespace

ServerConnectionFile ServerConnectionFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("打不开连接文件“%1”。").arg(path));
    // A connection file is a page of text; anything much larger is some other file.
    const QByteArray text = file.read(64 * 1024 + 1);
    // One byte more than the limit was asked for, so 65537 bytes here prove the file too large
    // without loading the rest.
    if (text.size() > 64 * 1024)
        refuse(QStringLiteral("“%1”不是本程序的连接文件（文件太大）。").arg(path));
    return parse(text);
}

ServerConnectionFile ServerConnectionFile::parse(const QByteArray& text)
{
    ServerConnectionFile result;
    // port has a default of 5432, so its value cannot show whether the file gave one.
    bool hasPort = false;
    const QList<QByteArray> lines = text.split('\n');
    // Shared by both loops: the second goes on at the marker line where the first stopped. It
    // counts from 0, so messages add 1.
    int number = 0;
    for (; number < lines.size(); ++number) {
        const QString line = QString::fromUtf8(lines[number]).trimmed();
        if (line.startsWith(QLatin1String("-----BEGIN CERTIFICATE-----")))
            break;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // -1 means no equals sign, 0 means nothing before it. Only the first sign splits, so a
        // value may contain more of them.
        if (equals <= 0)
            refuse(lineText(number + 1, QStringLiteral("看不懂：“%1”。").arg(line)));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("host"))
            result.host = value;
        else if (key == QLatin1String("database"))
            result.database = value;
        else if (key == QLatin1String("user"))
            result.user = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            result.port = value.toInt(&ok);
            if (!ok || result.port <= 0 || result.port > 65535)
                refuse(lineText(number + 1, QStringLiteral("的端口“%1”不对。").arg(value)));
            hasPort = true;
        } else {
            refuse(lineText(number + 1, QStringLiteral("有不认识的项“%1”。").arg(key)));
        }
    }
    QByteArray pem;
    // Trimming each line drops carriage returns and indentation, so a file saved with Windows line
    // ends gives the same PEM.
    for (; number < lines.size(); ++number)
        pem += lines[number].trimmed() + '\n';
    pem = pem.trimmed();
    if (result.host.isEmpty() || result.database.isEmpty() || result.user.isEmpty() || !hasPort)
        refuse(QStringLiteral("连接文件不完整：要有 host、port、database 和 user 四项。"));
    // Only the first and last markers are compared, so several certificates in a row also pass. A
    // file without a certificate leaves pem empty and is refused here.
    if (!pem.startsWith("-----BEGIN CERTIFICATE-----") || !pem.endsWith("-----END CERTIFICATE-----"))
        refuse(QStringLiteral("连接文件里没有完整的根证书（BEGIN CERTIFICATE … END CERTIFICATE）。"));
    result.rootCertificate = pem + '\n';
    return result;
}
