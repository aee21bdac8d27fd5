#pragma once

#include <QString>

// What the engine keeps on disk for an archive file.
class ArchiveFile {
public:
    // True for a file that could be an encrypted archive (whole pages of bytes that are not a
    // plain database): one worth asking its key for.
    static bool mayBeEncrypted(const QString& file);
    // The journals the engine may leave beside a file; an open plays them into it.
    static QStringList journalsOf(const QString& file);
    // Removes the file and its journals.
    static void removeWithJournals(const QString& file);
};
