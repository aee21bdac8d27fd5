/*
 * Judges and deletes archive files by their path alone, without a database connection.
 */
#include "db/ArchiveFile.h"

#include <QFile>
#include <QStringList>

bool ArchiveFile::mayBeEncrypted(const QString& file)
{
    QFile f(file);
    // Sizes of 1024 and 1536 pass, 1000 and 1100 do not; a missing file has size 0.
    if (f.size() < 1024 || f.size() % 512 != 0 || !f.open(QIODevice::ReadOnly))
        return false;
    return !f.read(16).startsWith("SQLite format 3");
}

QStringList ArchiveFile::journalsOf(const QString& file)
{
    return { file + QStringLiteral("-journal"), file + QStringLiteral("-wal"), file + QStringLiteral("-shm") };
}

void ArchiveFile::removeWithJournals(const QString& file)
{
    QFile::remove(file);
    for (const QString& journal : journalsOf(file))
        QFile::remove(journal);
}
