#pragma once

#include <QString>

// The delivered settings file beside the executable. It holds what must not be written into
// the program: the database key and the administrator's initial password.
struct AppSettings {
    QString databaseKey;
    QString initialPassword;
    QString organisationTitle; // used only when a new database is built

    // Throws std::runtime_error with a Chinese text when the file or the key is missing.
    static AppSettings load(const QString& settingsFile);
    void save(const QString& settingsFile) const;
};
