/*
 * Builds the ordered table of benchmarks, where each row ties a name and title to an allowed
 * ratio, a measuring function and, for some rows, a cap in seconds. Nothing is measured here: the
 * functions are stored and called later with a context and a result to fill in. Figures on the
 * local archive come first, then those on a server, and in both groups the statistics categories
 * are generated from StatisticsCatalogue. Position matters where one figure measures what earlier
 * ones left in the archive.
 */
#include "Figure.h"

#include "stats/StatisticsCatalogue.h"

namespace {

// The archive copied onto a server over loopback, each against psql on the same server.
void addServerFigures(std::vector<Figure>& figures)
{
    // Goal and limit bind separately. With psql at 0.010 s the ratio allows 0.012 s; with psql at
    // 0.045 s it would allow 0.054 s, but the last field still stops at 0.050 s. Rows without that
    // field get limit 0, which means no cap.
    figures.push_back({ QStringLiteral("server_grid_first_screen"),
        QStringLiteral("server: main grid, first screen of all staff"), 1.2, measureServerGrid, 0.050 });
    figures.push_back({ QStringLiteral("server_department_filter"),
        QStringLiteral("server: main grid, one top-level department"), 1.2, measureServerDepartmentFilter });
    figures.push_back({ QStringLiteral("server_name_search"), QStringLiteral("server: fuzzy name search"), 1.2,
        measureServerNameSearch });
    figures.push_back({ QStringLiteral("server_statistics"), QStringLiteral("server: statistics, all thirteen"), 1.2,
        measureServerStatistics });
    for (const StatCategoryDef& def : StatisticsCatalogue::categories()) {
        // The category travels as a plain int because Figure.h declares the measuring functions
        // without including the catalogue. The lambda captures it by value, since it runs long
        // after this loop variable is gone.
        int category = int(def.category);
        QString column = QString::fromLatin1(def.column);
        // The prefix keeps names apart from the local figures: a column X gives
        // server_statistics_X here and statistics_X in allFigures.
        figures.push_back({ QStringLiteral("server_statistics_") + column,
            QStringLiteral("server: statistics by ") + column, 1.2, [category](FigureContext& ctx, FigureResult r) {
                return measureServerStatisticsCategory(ctx, r, category);
            } });
    }
    figures.push_back({ QStringLiteral("server_export"), QStringLiteral("server: export 10,000 rows to .xlsx"), 1.2,
        measureServerExport });
    // Goal 0 marks the ratio as information only.
    figures.push_back({ QStringLiteral("server_upload_roundtrip"),
        QStringLiteral("server: upload the archive file and download it (information)"), 0, measureServerRoundTrip });
    // The baseline here is the same download without writers, not psql, so 1.5 bounds how much
    // concurrent saving may slow it.
    figures.push_back({ QStringLiteral("server_download_under_load"),
        QStringLiteral("server: download while 4 clients save vs nobody writing"), 1.5,
        measureServerDownloadUnderLoad });
    const QList<std::pair<QString, QString>> operations { { QStringLiteral("grid"), QStringLiteral("main grid") },
        { QStringLiteral("filter"), QStringLiteral("department filter") },
        { QStringLiteral("save"), QStringLiteral("record save") } };
    // Each operation yields two rows, so three operations make six figures. The key "save", for
    // example, becomes server_clients_save with goal 2.0 and server_clients_save_median with goal
    // 0; the key itself is also handed to the measuring function, so changing it affects more than
    // the printed name.
    for (const auto& [operation, title] : operations) {
        figures.push_back({ QStringLiteral("server_clients_") + operation,
            QStringLiteral("server: %1, p99 of 4 clients vs 1").arg(title), 2.0,
            [operation](FigureContext& ctx, FigureResult r) { return measureServerClients(ctx, r, operation); } });
        figures.push_back({ QStringLiteral("server_clients_") + operation + QStringLiteral("_median"),
            QStringLiteral("server: %1, median of 4 clients vs 1 (information)").arg(title), 0,
            [operation](
                FigureContext& ctx, FigureResult r) { return measureServerClientsMedian(ctx, r, operation); } });
    }
}

} // namespace

std::vector<Figure> allFigures()
{
    // Fields are positional: name, title, goal, function, limit. For grid_growth, ours is the
    // archive with 1,000,000 staff, so its 0.050 s cap applies to the large archive and the ratio
    // to its growth over the small one.
    std::vector<Figure> figures {
        { QStringLiteral("grid_first_screen"), QStringLiteral("main grid, first screen of all current staff"), 1.0,
            measureGrid, 0.050 },
        { QStringLiteral("grid_growth"), QStringLiteral("main grid, first screen: 1,000,000 vs 1,000 staff"), 1.5,
            measureGridGrowth, 0.050 },
        { QStringLiteral("department_filter"), QStringLiteral("main grid, one top-level department"), 1.0,
            measureDepartmentFilter },
        { QStringLiteral("name_search"), QStringLiteral("fuzzy name search"), 1.0, measureNameSearch },
        { QStringLiteral("combined_search"), QStringLiteral("search: sex and department, fuzzy"), 1.0,
            measureCombinedSearch },
        { QStringLiteral("statistics"), QStringLiteral("statistics, all thirteen categories"), 1.0, measureStatistics },
    };
    // These follow the combined statistics row directly, which is why the remaining rows wait in a
    // second vector. Unlike their server counterparts they also carry a cap of 0.100 s.
    for (const StatCategoryDef& def : StatisticsCatalogue::categories()) {
        int category = int(def.category);
        QString column = QString::fromLatin1(def.column);
        figures.push_back({ QStringLiteral("statistics_") + column, QStringLiteral("statistics by ") + column, 1.0,
            [category](FigureContext& ctx, FigureResult r) { return measureStatisticsCategory(ctx, r, category); },
            0.100 });
    }
    // Keep history_size after renumber, import and history_save_cost: it weighs the change history
    // those figures leave behind in the archive. Its ratio compares bytes, so 0.2 means a history
    // of at most 20 MB beside 100 MB of photo-free archive.
    std::vector<Figure> rest {
        { QStringLiteral("renumber"), QStringLiteral("renumber an employee with 10,000 linked rows"), 1.0,
            measureRenumber },
        { QStringLiteral("backup"), QStringLiteral("backup against a plain cp (information)"), 0, measureBackup },
        { QStringLiteral("backup_synced"), QStringLiteral("backup against cp and sync of the copy"), 1.2,
            measureSyncedBackup },
        { QStringLiteral("export"), QStringLiteral("export 10,000 rows, every column, to .xlsx"), 1.05, measureExport },
        { QStringLiteral("import"), QStringLiteral("import 10,000 rows from .xlsx"), 1.0, measureImport },
        { QStringLiteral("grid_memory"), QStringLiteral("memory with the 100,000-row grid shown"), 1.5,
            measureGridMemory },
        { QStringLiteral("history_save_cost"), QStringLiteral("record save with the change history vs without"), 1.2,
            measureHistorySaveCost },
        { QStringLiteral("history_first_screen"),
            QStringLiteral("change history window, first screen at 1,000,000 entries"), 5.0, measureHistoryFirstScreen,
            0.100 },
        { QStringLiteral("history_check"),
            QStringLiteral("change history chain check at 1,000,000 entries (information)"), 0, measureHistoryCheck },
        { QStringLiteral("history_size"), QStringLiteral("change history size vs the photo-free archive"), 0.2,
            measureHistorySize },
        { QStringLiteral("file_add_material"), QStringLiteral("personnel file: add a 230-page material vs cp and sync"),
            1.5, measurePersonnelFileAdd },
        { QStringLiteral("file_thumbnails_first_screen"),
            QStringLiteral("personnel file: first screen of thumbnails of 230 pages (information)"), 0,
            measurePersonnelFileThumbnails, 0.200 },
        { QStringLiteral("file_open_page"), QStringLiteral("personnel file: open a page (information)"), 0,
            measurePersonnelFilePage, 0.100 },
        { QStringLiteral("file_backup_new_pages"),
            QStringLiteral("personnel file: backup after a new 230-page material, bytes vs its pages"), 1.1,
            measurePersonnelFileBackup },
        { QStringLiteral("file_grid_unchanged"),
            QStringLiteral("personnel file: main grid first screen, 1,000 full files vs none"), 1.05,
            measurePersonnelFileGrid },
        { QStringLiteral("file_statistics_unchanged"),
            QStringLiteral("personnel file: statistics, 1,000 full files vs none"), 1.05,
            measurePersonnelFileStatistics },
    };
    figures.insert(figures.end(), rest.begin(), rest.end());
    // Added whether or not a server runs, as no context is at hand here. The check comes at
    // measuring time: measureServerDownloadUnderLoad, for one, returns a failed result when
    // ctx.server is null.
    addServerFigures(figures);
    return figures;
}
