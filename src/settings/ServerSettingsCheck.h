#pragma once

#include <QByteArray>
#include <QString>

// The [server] section of the settings file, read strictly: a misspelt section or key would
// otherwise open the empty local file without a word, and a clerk could register people into
// a private archive.
namespace ServerSettingsCheck {
// Throws std::runtime_error with a Chinese text naming the file's line that is wrong.
void check(const QByteArray& settingsText, const QString& fileName);
} // namespace ServerSettingsCheck
