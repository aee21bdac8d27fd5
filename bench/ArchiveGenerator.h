#pragma once

#include "BenchArchive.h"

#include <functional>

// Builds a generated archive in the program's own format through its own core code: the
// delivered database, then every employee, photograph and linked row in one transaction.
class ArchiveGenerator {
public:
    using Log = std::function<void(const QString&)>;

    // Builds into the archive's folder (replacing a half-built one); throws on failure.
    static void build(const BenchArchive& archive, int staff, quint64 seed, const Log& log);
};
