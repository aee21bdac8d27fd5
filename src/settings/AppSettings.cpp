/*
 * Reads the INI file into an AppSettings value and writes part of it back. load() insists that the
 * file exists, passes its raw bytes to the server settings check and only then parses it, turning
 * relative server file paths into absolute ones. save() merges its values into the file and then
 * narrows the file's permissions.
 */
#include "settings/AppSettings.h"
#include "settings/ServerSettingsCheck.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <stdexcept>

AppSettings AppSettings::load(const QString& settingsFile)
{
    // QSettings would take a missing file as an empty one and return defaults, so absence is
    // tested first.
    if (!QFileInfo::exists(settingsFile))
        throw std::runtime_error(QStringLiteral("没有找到设置文件“%1”，重新安装软件可能会解决问题。")
                                     .arg(QFileInfo(settingsFile).fileName())
                                     .toStdString());
    {
        QFile text(settingsFile);
        if (text.open(QIODevice::ReadOnly))
            ServerSettingsCheck::check(text.readAll(), QFileInfo(settingsFile).fileName());
    }
    QSettings ini(settingsFile, QSettings::IniFormat);
    AppSettings settings;
    settings.databaseKey = ini.value(QStringLiteral("database/key")).toString();
    settings.initialPassword = ini.value(QStringLiteral("access/initial_password")).toString();
    settings.organisationTitle = ini.value(QStringLiteral("organisation/title")).toString();
    settings.server.host = ini.value(QStringLiteral("server/host")).toString().trimmed();
    // 5432 stands in only when the entry is absent; text that is not a number becomes 0.
    settings.server.port = ini.value(QStringLiteral("server/port"), 5432).toInt();
    settings.server.database = ini.value(QStringLiteral("server/database")).toString().trimmed();
    settings.server.user = ini.value(QStringLiteral("server/user")).toString().trimmed();
    // A file name alone is one beside the settings (as joining from the program writes them).
    const QDir beside = QFileInfo(settingsFile).absoluteDir();
    const QString root = ini.value(QStringLiteral("server/root_certificate")).toString().trimmed();
    // An empty value stays empty, since absoluteFilePath() would turn it into the folder itself.
    // For settings in /data, "root.crt" becomes "/data/root.crt"; an absolute path is kept.
    settings.server.rootCertificate = root.isEmpty() ? root : beside.absoluteFilePath(root);
    const QString passwords = ini.value(QStringLiteral("server/password_file")).toString().trimmed();
    settings.server.passwordFile = passwords.isEmpty() ? passwords : beside.absoluteFilePath(passwords);
    settings.server.operatorSignIn
        = ini.value(QStringLiteral("server/sign_in")).toString().trimmed() == QLatin1String("operator");
    return settings;
}

void AppSettings::save(const QString& settingsFile) const
{
    QSettings ini(settingsFile, QSettings::IniFormat);
    ini.setValue(QStringLiteral("access/initial_password"), initialPassword);
    if (!organisationTitle.isEmpty())
        ini.setValue(QStringLiteral("organisation/title"), organisationTitle);
    // Writes the file out now, so that it exists when its permissions are set.
    ini.sync();
    // The file may hold the archive's key: for the user alone.
    QFile::setPermissions(settingsFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
