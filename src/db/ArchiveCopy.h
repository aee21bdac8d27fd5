#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Copies a whole archive between the file and a server (upload, and download, which is also
// how a server archive is backed up): every row of every table, ids kept, photographs included,
// into a target whose tables exist and hold no row. The source is read in one snapshot, so others
// may go on writing to it; the copy is written in one transaction and checked against that same
// snapshot (rows and sums per table) before it counts as made.
class ArchiveCopy {
public:
    using Progress = std::function<void(int percent)>;

    // The rows of each copied table, as the snapshot held them.
    using RowCounts = QMap<QString, qint64>;

    // Throws DbError or std::runtime_error (in Chinese); the target then holds no row.
    static RowCounts copy(Database& from, Database& to, const Progress& progress = {});
    // The tables of an archive whose row counts differ from the counts given, "table: a ≠ b".
    static QStringList countsDiffering(Database& db, const RowCounts& expected);
    // The tables a copy carries: those of both archives, without the derived tally.
    static QStringList copiedTables(Database& from, Database& to);
};
