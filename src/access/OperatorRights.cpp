/*
 * Reads and writes the right columns of one operator as a vector of flags. Both directions build
 * their SQL from rightColumns, so flag i belongs to column i and a vector from load can go
 * straight back into save. Position is the only link between a flag and its right, so callers must
 * keep the catalogue's order.
 */
#include "access/OperatorRights.h"

#include "access/OperatorAccounts.h"
#include "base/RightCatalogue.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

#include <QStringList>
#include <stdexcept>

namespace {

QStringList rightColumns()
{
    QStringList columns;
    for (const RightDef& right : RightCatalogue::rights())
        columns << QLatin1String(right.column);
    return columns;
}

DbError missingOperator(const QString& name)
{
    return DbError(QStringLiteral("没有找到操作员“%1”。").arg(name));
}

} // namespace

std::vector<bool> OperatorRights::load(Database& db, const QString& name)
{
    QStringList columns = rightColumns();
    Statement row
        = db.prepare(QStringLiteral("select %1 from operator where username=?").arg(columns.join(QLatin1Char(','))));
    row.bind(1, name);
    if (!row.next())
        throw missingOperator(name);
    std::vector<bool> granted;
    granted.reserve(columns.size());
    // Only the value 1 grants a right; a 0 or a 2 reads as false.
    for (int i = 0; i < columns.size(); ++i)
        granted.push_back(row.integer(i) == 1);
    return granted;
}

void OperatorRights::save(Database& db, const QString& name, const std::vector<bool>& granted)
{
    ChangeScope changeScope(db, ChangeKind::Rights);
    if (OperatorAccounts::isAdministrator(name))
        throw std::invalid_argument("the administrator's rights are fixed");
    QStringList columns = rightColumns();
    // With too few flags the name would be bound to a flag's placeholder and the last ones would
    // stay unbound.
    if (granted.size() != static_cast<size_t>(columns.size()))
        throw std::invalid_argument("one flag per right is needed");
    QStringList assignments;
    for (const QString& column : columns)
        assignments << column + QStringLiteral("=?");
    Transaction transaction(db);
    {
        Statement update = db.prepare(
            QStringLiteral("update operator set %1 where username=?").arg(assignments.join(QLatin1Char(','))));
        // Placeholders count from 1: with three rights the flags would take 1 to 3 and the name 4.
        int index = 1;
        for (bool flag : granted)
            update.bind(index++, flag ? 1 : 0);
        update.bind(index, name);
        if (update.run() == 0)
            throw missingOperator(name);
    }
    transaction.commit();
}
