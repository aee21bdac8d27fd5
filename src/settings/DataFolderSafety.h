#pragma once

#include <QString>
#include <QStringList>

class ProgramFolder;

// The personnel records are for the user who keeps them. A data folder someone else could have
// made or can write into, or an archive or settings file that belongs to someone else, is
// refused; an archive, settings or backup file of the user's own that group or others may read
// (made before the owner-only rule, or copied in) loses those bits. Every refusal throws
// std::runtime_error with a Chinese text that names the file or folder and the reason.
class DataFolderSafety {
public:
    // folder is a directory, or a link to one, that belongs to this user and that neither group
    // nor others may write into.
    static void requirePrivateFolder(const QString& folder);

    // The archive, its journals and the settings file: refused when they belong to someone
    // else, otherwise made owner-only. Files that do not exist are passed over.
    static void restrictArchiveFiles(const ProgramFolder& folder);

    // The *.mdb files in a backup folder that belong to this user are made owner-only; those of
    // others are left as they are (a chosen backup folder may be shared). Returns the files
    // that were changed.
    static QStringList restrictBackups(const QString& backupFolder);
};
