#pragma once

#include <QString>

class Database;

// The server's triggers that tell the other programs which rows changed: every insert, update
// and delete on the archive's tables sends "table id" (the old id for a delete; the table alone
// when the table has no id or was emptied as a whole) on one channel, which every program's
// connection listens to (ChangeNotices). Made by the tables' owner: when the archive is built
// or uploaded on the server, and by the schema upgrade, which finds them there.
class NoticeTriggers {
public:
    static QString channel();
    // Whether every table of the archive has them.
    static bool installed(Database& db);
    // Makes or remakes them; throws DbError.
    static void install(Database& db);
    // Makes them when some are missing; nothing on a file.
    static void ensure(Database& db);
};
