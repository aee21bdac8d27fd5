#pragma once

#include <QString>

struct AppSettings;

// Builds a new persondata.mdb as the program is delivered: every table, the settings row,
// the administrator with all rights, the field captions and grid layout, the reference lists
// and the postcode table. The file appears complete or not at all; an existing file at the
// path is never replaced.
class DeliveredDatabase {
public:
    static void build(const QString& path, const AppSettings& settings);
};
