#pragma once

#include "db/ServerAddress.h"

#include <QString>

// The settings file beside the database. It holds what must not be written into the program:
// the administrator's initial password and, unless the desktop's keyring keeps it, the
// archive's own key (ArchiveKeyStore reads and writes that).
struct AppSettings {
    QString databaseKey; // the key the archive is open with (or is to be built with)
    QString initialPassword;
    QString organisationTitle; // used only when a new database is built
    // The archive on a server, when the [server] section names one; else the file beside.
    ServerAddress server;

    // Throws std::runtime_error with a Chinese text when the file is missing. databaseKey is
    // what the file's [database] key says, if anything.
    static AppSettings load(const QString& settingsFile);
    // Writes everything but the key.
    void save(const QString& settingsFile) const;
};
