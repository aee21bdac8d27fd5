#pragma once

#include <QString>
#include <optional>

class Database;

// Work on the archive file itself: backup, restore, compaction, initialisation, the change of
// key, the exit backup and the recovery sheet. It does not apply to an archive on a server,
// where the IT person does it there; the local file, unused then, is never touched either.
namespace FileOnlyWork {
// Why the work cannot be done on the open archive; nothing when it can. work names it
// ("备份", "更换密钥"...).
std::optional<QString> unavailable(const Database& db, const QString& work);
} // namespace FileOnlyWork
