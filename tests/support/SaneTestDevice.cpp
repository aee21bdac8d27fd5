/*
 * Copies the installed test configuration with the requested options changed, writes it beside a
 * backend list and points SANE_CONFIG_DIR there.
 */
#include "support/SaneTestDevice.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the scanner configuration %s", qPrintable(path));
}

} // namespace

SaneTestDevice::SaneTestDevice(const QMap<QString, QString>& settings)
{
    // Static, so every device shares one folder, which lasts until the program ends.
    static QTemporaryDir folder;
    QFile delivered(QStringLiteral("/etc/sane.d/test.conf"));
    if (!delivered.open(QIODevice::ReadOnly))
        qFatal("the scanner interface's test device is not installed (sane-utils)");
    QStringList lines = QString::fromUtf8(delivered.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // The option is the text before the first space. Only lines already delivered are
        // replaced; a setting that matches none has no effect.
        const QString option = line.section(QLatin1Char(' '), 0, 0);
        if (settings.contains(option))
            line = option + QLatin1Char(' ') + settings.value(option);
    }
    write(folder.filePath(QStringLiteral("dll.conf")), "test\n");
    write(folder.filePath(QStringLiteral("test.conf")), lines.join(QLatin1Char('\n')).toUtf8());
    // No trailing separator: the system's own configuration folders are not searched.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
}
