/*
 * Puts a fuzz input into a file inside one temporary folder that lasts as long as the process, and
 * aborts if the file cannot be opened.
 */
#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

QString FuzzInput::asFile(const uint8_t* data, size_t size, const QString& suffix)
{
    static QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("input") + suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    return path;
}
