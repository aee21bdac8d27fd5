/*
 * Recomputes years of service for current staff from two stored dates. The rows are read into
 * memory first, then one prepared update runs for each of them inside a single transaction.
 */
#include "records/Seniority.h"

#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

#include <QVariant>
#include <vector>

namespace {

struct Row {
    qint64 id;
    QString jobDate;
    QString employDate;
};

std::vector<Row> currentStaff(Database& db)
{
    std::vector<Row> rows;
    Statement select
        = db.prepare(QStringLiteral("select id, JobDate, EmployDate from baseinfo where sflz=0 order by id"));
    while (select.next())
        rows.push_back({ select.integer(0), select.text(1), select.text(2) });
    return rows;
}

// The new value, or null to keep the stored one.
QVariant yearsOrKeep(const QString& storedDate, const QDate& today)
{
    // An unreadable date gives null, which the update's coalesce turns back into the stored value.
    QDate start = fromStoredDate(storedDate);
    return start.isValid() ? QVariant(Seniority::years(start, today)) : QVariant();
}

} // namespace

int Seniority::years(const QDate& start, const QDate& today)
{
    // Months and days are ignored, and a start in a later year gives a negative number.
    return today.year() - start.year();
}

int Seniority::recalculateAll(Database& db, const QDate& today, const Progress& progress)
{
    ChangeScope changeScope(db, ChangeKind::Seniority);
    std::vector<Row> rows = currentStaff(db);
    Transaction transaction(db);
    // The two values are independent: with only JobDate readable, gl changes and bdwgl stays.
    Statement update
        = db.prepare(QStringLiteral("update baseinfo set gl=coalesce(?, gl), bdwgl=coalesce(?, bdwgl)%1 where id=?")
                         .arg(RowVersions::countedIn(QStringLiteral("baseinfo"))));
    int done = 0;
    for (const Row& row : rows) {
        // The statement is reused, so it is reset before new values are bound.
        update.reset();
        update.bindAll({ yearsOrKeep(row.jobDate, today), yearsOrKeep(row.employDate, today), row.id });
        update.run();
        // An empty std::function throws when called, so it is tested first.
        if (progress)
            progress(++done, int(rows.size()));
    }
    transaction.commit();
    return int(rows.size());
}
