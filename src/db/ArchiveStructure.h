#pragma once

#include <QStringList>

class Database;

// What an archive file holds besides data: its tables, indexes, triggers and views, set
// against the structure this program makes for an archive file. The upgrade steps only ever
// add objects and no trigger's definition has changed, so the newest structure holds every
// earlier version's: an older archive passes, and only what the program never makes is found.
class ArchiveStructure {
public:
    // The objects of the file archive db that the program's own structure lacks, and the
    // triggers it has with another definition, each named for a clerk ("触发器“x”",
    // "视图“y”"), in the file's order; empty when it holds nothing else. Looks without
    // writing, so db may be a read-only connection. rightColumns are the operator table's right
    // columns as the program makes them. Throws DbError.
    static QStringList foreignObjects(Database& db, const QStringList& rightColumns);
};
