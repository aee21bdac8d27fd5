#pragma once

#include "db/ArchiveServices.h"

class Database;
struct sqlite3;

// A copy of the open archive file without stopping it: the file's bytes are copied under the
// engine's shared lock (readers go on, a writer waits); a file kept with a write-ahead log is
// copied page by page by the engine instead. The copy stays encrypted with the same key.
class FileBackup {
public:
    // How long the engine's page copy waits for another program's write, and how long it
    // sleeps between tries; then it gives up with an error.
    static constexpr int kBusyPatienceMs = 5000;
    static constexpr int kBusyWaitMs = 50;

    // Throws DbError or std::runtime_error; leaves no file then.
    static void copyInto(
        Database& db, sqlite3* handle, const QString& newFile, const ArchiveServices::Progress& progress);
};
