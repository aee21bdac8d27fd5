#pragma once

#include "CommandLineSql.h"

#include <QString>
#include <QStringList>

// The limit for figures that read many employees: the command line on a copy of `baseinfo`
// without the photograph and the long texts, in a file of its own encrypted with the same key.
// Beside the list copy (`baseinfo`, id still the row key) it holds one table per statistics
// column with only `sflz` and that column (`baseinfo_<column>`), the least a scan can read.
// Made once per archive by the command line itself and kept beside the archive.
class SlimCopy {
public:
    // Builds the copy when it is missing; `shortColumns` are the columns with their declared
    // types ("Name text") of the list copy, `counted` the statistics columns.
    static QString ensure(const QString& archiveFolder, const CommandLineSql& archive, const QString& key,
        const QStringList& shortColumns, const QStringList& counted);

    static QString narrowTable(const QString& column);
};
