#pragma once

#include "base/Clock.h"
#include "maintenance/DatabaseBackup.h"

#include <QDateTime>
#include <QString>

class AppContext;

// Puts a backup file in place of the live database. The chosen file is proven to be a
// sound archive first; the data it replaces is kept as a time-stamped copy in backup/ so
// that an unlucky restore can be undone; the new file is written beside the live one and
// renamed over it only after the connection is closed, then the connection is reopened.
class DatabaseRestore {
public:
    // A restorable file's full path holds the letter "P" (any case).
    static bool hasRestorableName(const QString& file);

    // True when the file opens with the key, passes the engine's quick check, holds the
    // archive's core tables and is not the live database itself.
    static bool isSoundBackup(const QString& file, const QString& key, const QString& liveFile);
    // True for a file that could be an encrypted archive (whole pages of bytes that are not a
    // plain database): one worth asking its key for.
    static bool mayBeEncrypted(const QString& file);
    // The key in the key file beside a backup that came with one (a server's download
    // P20270105-0230.mdb with P20270105-0230.key): its first line, or an empty text.
    static QString keyBeside(const QString& file);
    // The first of the keys with which the file is a sound backup, or an empty text.
    static QString keyOf(const QString& file, const QStringList& keys, const QString& liveFile);

    // Replaces the live database of the context with the file and reopens it. Returns the
    // copy of the replaced data. Throws DbError or std::runtime_error; when it throws,
    // the live file is the one it was and the context is connected to it again.
    // A file encrypted with another key than the archive's (fileKey, empty for the archive's
    // own) is installed as a copy encrypted with the archive's key.
    static QString replaceLive(AppContext& context, const QString& file, const DatabaseBackup::Progress& progress = {},
        const QDateTime& now = Clock::now(), const QString& fileKey = {});

    // Where the replaced data is kept.
    static QString keptCopyName(const QDateTime& now);
};
