/*
 * Moves an employee to a new position and keeps the old one in a log. save() writes the
 * personchang row with old and new values side by side, then overwrites the four position columns
 * in baseinfo, in one transaction that commits last. The old values are those the caller read
 * earlier; they are not read again here.
 */
#include "changes/Transfer.h"

#include "base/TextRules.h"
#include "changes/ChangeErrors.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

// One filled value is enough for a transfer; the other three may be blank and are then saved as
// blank.
bool TransferRequest::nothingEntered() const
{
    return department.trimmed().isEmpty() && workType.trimmed().isEmpty() && business.trimmed().isEmpty()
        && technical.trimmed().isEmpty();
}

void Transfer::save(Database& db, const TransferRequest& r)
{
    ChangeScope changeScope(db, ChangeKind::Transfer);
    Transaction transaction(db);
    db.execute(QStringLiteral("insert into personchang (Bid, ChangDate, Operator, OldDeaPart, NewDeaPart, "
                              "OldWorkType, NewWorkType, OldTech, NewTech, OldBuss, NewBuss, Memo) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { r.before.bid, toStoredDate(r.date), r.operatorName, r.before.department, r.department.trimmed(),
            r.before.workType, r.workType.trimmed(), r.before.technical, r.technical.trimmed(), r.before.business,
            r.business.trimmed(), r.memo.trimmed() });
    int changed = db.execute(QStringLiteral("update baseinfo set Department=?, WorkType=?, Technical=?, Business=?%1 "
                                            "where BID=? and sflz=0")
                                 .arg(RowVersions::countedIn(QStringLiteral("baseinfo"))),
        { r.department.trimmed(), r.workType.trimmed(), r.technical.trimmed(), r.business.trimmed(), r.before.bid });
    // 0 means that no current record has the number any more, a higher count that several share
    // it; both abandon the log row too.
    if (changed != 1)
        throw DbError(ChangeErrors::currentRecord(r.before.bid, changed));
    transaction.commit();
}
