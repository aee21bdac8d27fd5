#pragma once

#include <QDate>
#include <QString>

class Database;
class ProgramFolder;

// The backup folder setting `BackPath` as the windows show and store it: a folder text with
// its trailing separator, where the stored "123" stands for backup/ beside the program.
class BackupFolder {
public:
    // The folder text to show: the stored folder, or the default one for "123".
    static QString shown(Database& db, const ProgramFolder& folder);
    // A chosen folder as it is stored: a path that already ends in a separator (a drive
    // root) stays as it is, any other gets one.
    static QString withSeparator(const QString& chosen);
    // The day's backup file in the folder text.
    static QString targetFile(const QString& folderText, const QDate& day);
    static void store(Database& db, const QString& folderText);
};
