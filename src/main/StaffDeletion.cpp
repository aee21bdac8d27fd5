/*
 * Deletes current employees by number, along with the rows that carry the same number in the
 * linked tables. remove() goes through the numbers inside one transaction and commits only after
 * each has matched exactly one current row. firstMissing() only reads, so its answer may be out of
 * date by the time remove() runs, which is why remove() judges again.
 */
#include "main/StaffDeletion.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/LinkedTables.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

std::optional<QString> StaffDeletion::firstMissing(Database& db, const QStringList& numbers)
{
    Statement count = db.prepare(QStringLiteral("select count(*) from baseinfo where BID=? and sflz=0"));
    for (const QString& number : numbers) {
        count.reset();
        count.bind(1, number);
        if (!count.next() || count.integer(0) == 0)
            return number;
    }
    return std::nullopt;
}

std::optional<QString> StaffDeletion::remove(Database& db, const QStringList& numbers)
{
    // Declared before the transaction and so destroyed after it: the scope still stands when an
    // early return ends the transaction.
    ChangeScope changeScope(db, ChangeKind::Deletion);
    Transaction transaction(db);
    Statement staff = db.prepare(QStringLiteral("delete from baseinfo where BID=? and sflz=0"));
    std::vector<Statement> linked;
    for (const QString& table : linkedTables())
        linked.push_back(db.prepare(QStringLiteral("delete from %1 where BID=?").arg(table)));
    for (const QString& number : numbers) {
        staff.reset();
        staff.bind(1, number);
        // A number listed twice also ends here: its second delete finds 0 rows, and the whole
        // batch is undone.
        if (staff.run() != 1)
            return number; // the transaction rolls back
        for (Statement& statement : linked) {
            statement.reset();
            statement.bind(1, number);
            statement.run();
        }
    }
    transaction.commit();
    return std::nullopt;
}

const QStringList& StaffDeletion::linkedTables()
{
    return employeeLinkedTables();
}
