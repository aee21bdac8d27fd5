/*
 * Moves the statistics lines through the table tjfx into a spreadsheet. exportTable() refills the
 * table, reads the lines back inside the same transaction and builds the sheet from them. The
 * commit comes before the file is written, so a failed write leaves the new lines in tjfx.
 */
#include "stats/StatisticsExport.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "sheet/SheetWriter.h"

#include <stdexcept>

namespace {

// Needs the caller's transaction: without one, a failed insert would leave the table empty or half
// filled.
void writeScratch(Database& db, const std::vector<StatTableLine>& lines)
{
    db.execute(QStringLiteral("delete from tjfx"));
    Statement insert = db.prepare(QStringLiteral("insert into tjfx (tjxm, rs_count, bfb) values (?, ?, ?)"));
    for (const StatTableLine& line : lines) {
        insert.bindAll({ line.caption, line.count, line.percentage });
        insert.run();
        // The one prepared statement serves all lines, so it is reset before the next values are
        // bound.
        insert.reset();
    }
}

} // namespace

void StatisticsExport::refillScratch(Database& db, const std::vector<StatTableLine>& lines)
{
    Transaction transaction(db);
    writeScratch(db, lines);
    transaction.commit();
}

std::vector<StatTableLine> StatisticsExport::scratchLines(Database& db)
{
    std::vector<StatTableLine> lines;
    // Without the order by, the database may return the lines in another order.
    Statement rows = db.prepare(QStringLiteral("select tjxm, rs_count, bfb from tjfx order by id"));
    while (rows.next())
        lines.push_back({ rows.text(0), rows.text(1), rows.text(2) });
    return lines;
}

void StatisticsExport::exportTable(
    Database& db, const QStringList& titles, const std::vector<StatTableLine>& lines, const QString& path)
{
    Transaction transaction(db);
    writeScratch(db, lines);
    SheetWriter sheet(titles);
    // Narrow columns, as the office is used to: the title's length plus 45 pixels.
    for (int column = 0; column < titles.size(); ++column)
        sheet.setColumnWidth(column, int(titles[column].size()) + 45);
    for (const StatTableLine& line : scratchLines(db))
        sheet.addRow({ line.caption, line.count, line.percentage });
    transaction.commit();
    if (!sheet.write(path))
        throw std::runtime_error(sheet.errorString().toStdString());
}
