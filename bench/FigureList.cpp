#include "Figure.h"

std::vector<Figure> allFigures()
{
    return {
        { QStringLiteral("grid_first_screen"), QStringLiteral("main grid, first screen of all current staff"), 1.5,
            measureGrid },
        { QStringLiteral("department_filter"), QStringLiteral("main grid, one top-level department"), 1.5,
            measureDepartmentFilter },
        { QStringLiteral("name_search"), QStringLiteral("fuzzy name search"), 1.5, measureNameSearch },
        { QStringLiteral("statistics"), QStringLiteral("statistics, all thirteen categories"), 2.0, measureStatistics },
        { QStringLiteral("renumber"), QStringLiteral("renumber an employee with 10,000 linked rows"), 2.0,
            measureRenumber },
        { QStringLiteral("backup"), QStringLiteral("backup of the whole archive"), 1.5, measureBackup },
        { QStringLiteral("backup_synced"), QStringLiteral("backup against a copy flushed to the disk"), 1.5,
            measureSyncedBackup },
        { QStringLiteral("export"), QStringLiteral("export 10,000 rows x 47 columns to .xlsx"), 1.5, measureExport },
        { QStringLiteral("import"), QStringLiteral("import 10,000 rows from .xlsx"), 1.0, measureImport },
        { QStringLiteral("grid_memory"), QStringLiteral("memory with the 100,000-row grid shown"), 2.0,
            measureGridMemory },
    };
}
