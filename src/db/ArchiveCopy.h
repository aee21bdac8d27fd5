#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Copies a whole archive between the file and a server (upload, and download, which is also
// how a server archive is backed up): every row of every table, ids kept, photographs included,
// into a target whose tables exist and hold no row. The copy is written in one transaction and
// checked against the source (rows and sums per table) before it counts as made.
class ArchiveCopy {
public:
    using Progress = std::function<void(int percent)>;

    // Throws DbError or std::runtime_error (in Chinese); the target then holds no row.
    static void copy(Database& from, Database& to, const Progress& progress = {});
    // The tables a copy carries: those of both archives, without the derived tally.
    static QStringList copiedTables(Database& from, Database& to);
};
