/*
 * Derives the program's paths from one root folder that is made absolute at construction, so a
 * later change of the working directory does not move them. The methods only put names together;
 * none checks that a file exists or creates one.
 */
#include "settings/ProgramFolder.h"

#include <QDir>

namespace {
// Stored in place of a path, this marker selects the default.
const QString kDefaultMarker = QStringLiteral("123");
}

ProgramFolder::ProgramFolder(const QString& path)
    : m_path(QDir(path).absolutePath())
{
}

QString ProgramFolder::path() const
{
    return m_path;
}

QString ProgramFolder::file(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

QString ProgramFolder::databaseFile() const
{
    return file(QStringLiteral("persondata.mdb"));
}

QString ProgramFolder::settingsFile() const
{
    return file(QStringLiteral("chengchuan.ini"));
}

QString ProgramFolder::reportFolder() const
{
    return file(QStringLiteral("report"));
}

QString ProgramFolder::reportFile(const QString& name) const
{
    return QDir(reportFolder()).filePath(name);
}

QString ProgramFolder::regionCodeFile() const
{
    return file(QStringLiteral("regioncode.dat"));
}

QString ProgramFolder::defaultBackupFolder() const
{
    return file(QStringLiteral("backup"));
}

QString ProgramFolder::excelFolder() const
{
    return file(QStringLiteral("Excel"));
}

QString ProgramFolder::pictureFolder() const
{
    return file(QStringLiteral("pic"));
}

QString ProgramFolder::defaultBackground() const
{
    return file(QStringLiteral("background.jpg"));
}

// Both " 123 " and blanks give the default folder, while "/data/bak/" becomes "/data/bak". A
// relative setting stays relative; it is not joined to the root.
QString ProgramFolder::backupFolder(const QString& backPath) const
{
    QString trimmed = backPath.trimmed();
    if (trimmed.isEmpty() || trimmed == kDefaultMarker)
        return defaultBackupFolder();
    return QDir::cleanPath(trimmed);
}

QString ProgramFolder::backgroundPicture(const QString& picPath) const
{
    QString trimmed = picPath.trimmed();
    if (trimmed.isEmpty() || trimmed == kDefaultMarker)
        return defaultBackground();
    return trimmed;
}
