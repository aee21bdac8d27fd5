/*
 * Copies the tables two archives share from one database to the other and then proves the copy by
 * comparing counts and length sums. The source stays under one read snapshot from the first count
 * to the last comparison, so all its figures describe the same state. Rows, pages and ids go into
 * the target in one transaction; the derived data is rebuilt after the commit, and the comparison
 * follows. Callers can keep the returned row counts and hand them to countsDiffering later.
 */
#include "db/ArchiveCopy.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/Dialect.h"
#include "db/PageStore.h"
#include "db/ReadSnapshot.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Derived from baseinfo and rebuilt on the target (DerivedData::ensure).
const QStringList kNotCopied = { QStringLiteral("staff_tally") };

// The target's spelling of each source column both tables have, in the source's order.
QStringList sharedColumns(Database& from, Database& to, const QString& table)
{
    // A column only one side has is left out of the copy and of the comparison, so it is not
    // reported as a difference.
    const QStringList target = to.dialect().columns(to, table);
    QStringList shared;
    for (const QString& column : from.dialect().columns(from, table)) {
        for (const QString& candidate : target) {
            if (candidate.compare(column, Qt::CaseInsensitive) == 0) {
                shared << column;
                break;
            }
        }
    }
    return shared;
}

// The total length of a column's values: bytes of a photograph, characters of anything else
// written as text (a whole number as its digits), the same on both engines.
QString lengthSum(const QString& column)
{
    // A sum over no rows is null; coalesce turns it into 0, so an empty table compares as equal on
    // both sides.
    return column.compare(QLatin1String("Photo"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("coalesce(sum(length(%1)), 0)").arg(column)
        : QStringLiteral("coalesce(sum(length(cast(%1 as text))), 0)").arg(column);
}

qint64 rowCount(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

// Values per insert statement: many rows travel in one statement, since on a server each
// statement is a round trip.
constexpr int kValuesPerInsert = 900; // the file's engine takes 999 at most
constexpr int kRowsPerInsert = 100;

// For 2 columns and 3 rows the values part reads (?, ?), (?, ?), (?, ?), so the statement takes
// columns times rows bound values.
QString insertRows(const QString& table, const QString& list, int columns, int rows)
{
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    const QString row = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << row;
    return QStringLiteral("insert into %1 (%2) values %3").arg(table, list, values.join(QStringLiteral(", ")));
}

void copyTable(Database& from, Database& to, const QString& table, const std::function<void()>& rowDone)
{
    const QStringList columns = sharedColumns(from, to, table);
    if (columns.isEmpty())
        return;
    const QString list = columns.join(QStringLiteral(", "));
    const int width = int(columns.size());
    // Whole rows per statement: 12 columns give 900 / 12 = 75; 5 columns give 180, cut to 100;
    // over 900 columns would give 0, raised to 1.
    const int batch = std::clamp(kValuesPerInsert / width, 1, kRowsPerInsert);
    Statement read = from.prepare(QStringLiteral("select %1 from %2 order by 1").arg(list, table));
    Statement full = to.prepare(insertRows(table, list, width, batch));
    std::vector<QVariant> pending;
    pending.reserve(size_t(batch) * size_t(width));
    // Writes all pending values with a statement made for exactly that many. The reset lets the
    // same statement serve batch after batch, and bind positions start at 1. Pending holds single
    // values, so dividing by the width gives the rows to report.
    auto flush = [&](Statement& write) {
        write.reset();
        for (size_t i = 0; i < pending.size(); ++i)
            write.bind(int(i) + 1, pending[i]);
        write.run();
        for (size_t i = 0; i < pending.size() / size_t(width); ++i)
            rowDone();
        pending.clear();
    };
    while (read.next()) {
        for (int i = 0; i < width; ++i)
            pending.push_back(read.value(i));
        if (pending.size() == size_t(batch) * size_t(width))
            flush(full);
    }
    if (!pending.empty()) {
        // The remainder needs a shorter statement of its own: 160 rows in batches of 75 leave 10.
        Statement rest = to.prepare(insertRows(table, list, width, int(pending.size()) / width));
        flush(rest);
    }
}

} // namespace

QStringList ArchiveCopy::copiedTables(Database& from, Database& to)
{
    const QStringList target = to.dialect().tables(to);
    QStringList tables;
    for (const QString& table : from.dialect().tables(from)) {
        // Names are matched without regard to case, and the list keeps the source's spelling and
        // order.
        if (target.contains(table, Qt::CaseInsensitive) && !kNotCopied.contains(table, Qt::CaseInsensitive))
            tables << table;
    }
    return tables;
}

ArchiveCopy::RowCounts ArchiveCopy::copy(Database& from, Database& to, const Progress& progress)
{
    // Counted, copied and compared in one state of the source, while clerks may save.
    ReadSnapshot snapshot(from);
    const QStringList tables = copiedTables(from, to);
    if (tables.isEmpty())
        throw std::runtime_error(QStringLiteral("目标数据库中没有档案的数据表，不能复制。").toStdString());
    // All tables are checked before the first write, so a target with rows in any of them is
    // refused unchanged.
    for (const QString& table : tables) {
        if (rowCount(to, table) > 0)
            throw std::runtime_error(QStringLiteral("目标数据库的数据表“%1”中已经有数据，档案只能复制到空的数据库中。")
                                         .arg(table)
                                         .toStdString());
    }
    RowCounts counts;
    qint64 total = 0;
    for (const QString& table : tables)
        total += counts[table] = rowCount(from, table);
    qint64 done = 0;
    int shown = -1;
    auto rowDone = [&] {
        ++done;
        // Rounded down and reported only on change: of 250 rows, the first two both give 0 and the
        // third gives 1, so the second is silent. Starting shown at -1 lets the 0 through.
        int percent = total > 0 ? int(done * 100 / total) : 100;
        if (progress && percent != shown)
            progress(shown = percent);
    };

    {
        // The inner block ends this transaction before DerivedData::ensure works on the target.
        Transaction transaction(to);
        for (const QString& table : tables)
            copyTable(from, to, table, rowDone);
        // The page key came with its table, so the sealed pages travel as they are.
        PageStore::copyPages(from, to);
        to.dialect().syncIds(to);
        transaction.commit();
    }
    DerivedData::ensure(to);

    // Compared column by column, in the target's own columns shared with the source.
    for (const QString& table : tables) {
        const QStringList columns = sharedColumns(from, to, table);
        QStringList terms;
        for (const QString& column : columns)
            terms << lengthSum(column);
        const QString sql = QStringLiteral("select count(*), %1 from %2").arg(terms.join(QStringLiteral(", ")), table);
        Statement source = from.prepare(sql);
        Statement copied = to.prepare(sql);
        if (!source.next() || !copied.next())
            throw DbError(QStringLiteral("无法核对复制的数据表“%1”。").arg(table));
        // Column 0 is the row count, so result column i belongs to columns[i - 1]; a mismatch at i
        // = 3 names columns[2].
        for (int i = 0; i < source.columnCount(); ++i) {
            if (source.integer(i) != copied.integer(i))
                throw std::runtime_error(QStringLiteral("复制后核对不符：数据表“%1”的%2不一致，复制的档案不可用。")
                                             .arg(table, i == 0 ? QStringLiteral("行数") : columns[i - 1])
                                             .toStdString());
        }
    }
    return counts;
}

QStringList ArchiveCopy::countsDiffering(Database& db, const RowCounts& expected)
{
    QStringList differing;
    const QStringList present = db.dialect().tables(db);
    for (auto table = expected.cbegin(); table != expected.cend(); ++table) {
        // A table that is gone counts as -1, so it is listed even where 0 rows were expected.
        const qint64 found = present.contains(table.key(), Qt::CaseInsensitive) ? rowCount(db, table.key()) : -1;
        if (found != table.value())
            differing << QStringLiteral("%1: %2 ≠ %3").arg(table.key()).arg(found).arg(table.value());
    }
    return differing;
}
