#pragma once

#include <QString>

// The folder the program runs from: executable, database, templates and data side by side.
// Tests point it at a temporary folder.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& path);

    QString path() const;
    QString file(const QString& name) const;

    QString databaseFile() const; // persondata.mdb
    QString settingsFile() const; // chengchuan.ini
    QString reportFolder() const; // report/
    QString reportFile(const QString& name) const;
    QString regionCodeFile() const; // regioncode.dat
    QString defaultBackupFolder() const; // backup/
    QString excelFolder() const; // Excel/
    QString pictureFolder() const; // pic/
    QString defaultBackground() const; // background.jpg

    // A stored folder or picture setting, where "123" (or nothing) means the default.
    QString backupFolder(const QString& backPath) const;
    QString backgroundPicture(const QString& picPath) const;

private:
    QString m_path;
};
