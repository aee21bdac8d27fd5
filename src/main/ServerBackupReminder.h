#pragma once

#include "db/ArchiveServices.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What clerks are told about the server's nightly backups: the last good one in the status
// bar's detail, and a warning at start-up when it is too old or none has succeeded.
namespace ServerBackupReminder {
// A backup older than this many days is worth a warning.
constexpr int kDaysWithoutBackup = 2;

// "最近一次成功的服务器备份：2027-01-05 02:30"; empty where no job records backups.
QString statusLine(const std::optional<ServerBackups>& backups);
// The start-up warning, or nothing while the last good backup is recent enough.
std::optional<QString> warning(const std::optional<ServerBackups>& backups, const QDateTime& now);
} // namespace ServerBackupReminder
