/*
 * Records a resignation and counts open leaves. save() logs the position at leaving in lzda, then
 * flips the current baseinfo record to resigned and, on request, closes the open leaves. The
 * writes share one transaction and commit() comes last, so a throw on the way leaves none of them
 * behind.
 */
#include "changes/Resignation.h"

#include "base/TextRules.h"
#include "changes/ChangeErrors.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "subrecords/LeaveModule.h"

void Resignation::save(Database& db, const ResignationRequest& r)
{
    ChangeScope changeScope(db, ChangeKind::Resignation);
    const EmployeePosition& e = r.employee;
    const QString bid = e.bid.trimmed();
    Transaction transaction(db);
    db.execute(QStringLiteral("insert into lzda (Bid, LZ_Dept1, LZ_GZ, LZ_ZW, LZ_ZC, LZ_YY, LZ_Date, LZ_Reg) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?)"),
        { bid, e.department, e.workType, e.business, e.technical, r.reason.trimmed(), toStoredDate(r.date),
            r.operatorName });
    int changed = db.execute(QStringLiteral("update baseinfo set sflz=1%1 where BID=? and Name=? and sflz=0")
                                 .arg(RowVersions::countedIn(QStringLiteral("baseinfo"))),
        { bid, e.name.trimmed() });
    // The name is matched along with the number, so a renamed or already resigned record gives 0,
    // and the lzda row inserted above is dropped with the transaction.
    if (changed != 1)
        throw DbError(ChangeErrors::currentRecord(bid, changed));
    if (r.closeOpenLeave) {
        // Closing zero leaves is fine, so this count goes unchecked; leaves closed earlier keep
        // their own Xjrq.
        db.execute(QStringLiteral("update qingjia set Zt=?, Xjrq=?%1 where BID=? and Zt=?")
                       .arg(RowVersions::countedIn(QStringLiteral("qingjia"))),
            { QString::fromUtf8(LeaveModule::kClosed), toStoredDate(r.date), bid,
                QString::fromUtf8(LeaveModule::kOpen) });
    }
    transaction.commit();
}

int Resignation::openLeaveCount(Database& db, const QString& bid)
{
    return db
        .scalar(QStringLiteral("select count(*) from qingjia where BID=? and Zt=?"),
            { bid.trimmed(), QString::fromUtf8(LeaveModule::kOpen) })
        .toInt();
}
