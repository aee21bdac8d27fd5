/*
 * Lists the resignations that can be undone and carries out a reinstatement. The list functions
 * only describe a query for the grid; save() does the writing, starting from the id of the chosen
 * lzda row. It reads that row afresh instead of relying on listed values, and its checks throw
 * before commit(), so a failure at any step leaves the tables as they were.
 */
#include "changes/Reinstatement.h"

#include "base/TextRules.h"
#include "changes/ChangeErrors.h"
#include "changes/RowsUnderNumber.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "records/NumberHolder.h"

namespace {

// Open resignations of employees who are resigned now, each once; a current employee who
// happens to carry a resigned person's old number is not one of them.
QString openResignationsFrom()
{
    return NumberHolder::joined(QStringLiteral("lzda"), true);
}

struct StoredResignation {
    QString bid, department, workType, technical, business, date, reason, registrar;
};

// The select list, the text() indexes and the members of StoredResignation share one order. The
// fields are filled by position, so a column added or moved in one place must follow in the
// others.
StoredResignation readResignation(Database& db, qint64 id)
{
    Statement row = db.prepare(
        QStringLiteral("select Bid, LZ_Dept1, LZ_GZ, LZ_ZC, LZ_ZW, LZ_Date, LZ_YY, LZ_Reg from lzda where id=?"));
    row.bind(1, id);
    if (!row.next())
        throw DbError(ChangeErrors::resignationGone());
    return { row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5), row.text(6), row.text(7) };
}

// Looks at current records (sflz=0) only, so a resigned employee's own record does not make the
// number taken.
bool isCurrentNumber(Database& db, const QString& bid)
{
    return db.scalar(QStringLiteral("select count(*) from baseinfo where BID=? and sflz=0"), { bid }).toInt() > 0;
}

} // namespace

namespace Reinstatement {

std::vector<GridColumn> listColumns()
{
    auto column = [](const char* field, const char* caption, int width, GridValueKind kind = GridValueKind::Text) {
        GridColumn c;
        c.field = QLatin1String(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.kind = kind;
        return c;
    };
    return {
        column("lzda.BID", "编号", 65),
        column("baseinfo.Name", "姓名", 65),
        column("lzda.LZ_Dept1", "部门", 100),
        column("lzda.LZ_GZ", "工种", 60),
        column("lzda.LZ_ZC", "职称", 74),
        column("lzda.LZ_ZW", "职务", 74),
        column("lzda.LZ_Date", "离职日期", 74, GridValueKind::Date),
        column("lzda.LZ_YY", "离职原因", 70),
        column("lzda.LZ_Reg", "登记人", 65),
    };
}

GridSource openResignations()
{
    GridSource source;
    source.from = openResignationsFrom();
    source.key = QStringLiteral("lzda.id");
    return source;
}

GridSource findOpenResignations(const QString& text)
{
    GridSource source = openResignations();
    source.condition = QStringLiteral("lzda.BID=? or baseinfo.Name=?");
    // One value for each placeholder: the same trimmed text is compared with the number and with
    // the name.
    source.values = { text.trimmed(), text.trimmed() };
    return source;
}

// With 0012 and 0012A both held by current employees, 0012 gives 0012AA. Nothing is reserved, so
// save() checks the number again.
QString freeNumber(Database& db, const QString& bid)
{
    QString number = bid.trimmed();
    while (isCurrentNumber(db, number))
        number += QLatin1Char('A');
    return number;
}

void save(Database& db, const ReinstatementRequest& r)
{
    ChangeScope changeScope(db, ChangeKind::Reinstatement);
    Transaction transaction(db);
    const StoredResignation left = readResignation(db, r.resignationId);
    const QString newBid = r.newBid.trimmed();
    // Checked inside the transaction, since the number may have been taken after the dialog
    // proposed it; an empty number is refused with the same error.
    if (newBid.isEmpty() || isCurrentNumber(db, newBid))
        throw DbError(ChangeErrors::numberTaken(newBid));
    // Number, name and sflz=1 together pick the record, because several records can share a
    // number. The where clause needs the old number, while the set part already writes the new
    // one.
    int changed = db.execute(QStringLiteral("update baseinfo set BID=?, sflz=0, Department=?, WorkType=?, "
                                            "Technical=?, Business=?%1 where BID=? and Name=? and sflz=1")
                                 .arg(RowVersions::countedIn(QStringLiteral("baseinfo"))),
        { newBid, r.department.trimmed(), r.workType.trimmed(), r.technical.trimmed(), r.business.trimmed(), left.bid,
            r.name.trimmed() });
    // 0 means no resigned record matches any more, 2 or more that number and name do not tell the
    // records apart; either way the update is undone.
    if (changed != 1)
        throw DbError(ChangeErrors::resignedRecord(left.bid, changed));
    // With the old number kept, the rows already stand under the right one and movedRows is not
    // used.
    if (newBid != left.bid)
        RowsUnderNumber::move(db, r.movedRows, left.bid, newBid);
    // The Lz_ values come from the stored resignation and the Fz_ values from the request, but the
    // row is filed under the new number.
    db.execute(QStringLiteral("insert into fzda (Bid, Lz_Dept1, Lz_WorkType, Lz_Zc, Lz_Zw, Lz_Date, Lz_Reson, LZ_Reg, "
                              "Fz_Dept1, Fz_WorkType, Fz_Zc, Fz_Zw, Fz_Date, Fz_Reson, Fz_Reg) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { newBid, left.department, left.workType, left.technical, left.business, left.date, left.reason, left.registrar,
            r.department.trimmed(), r.workType.trimmed(), r.technical.trimmed(), r.business.trimmed(),
            toStoredDate(r.date), r.reason.trimmed(), r.operatorName });
    // A count other than 1 means the resignation went away in the meantime; throwing also undoes
    // the update and the fzda row.
    if (db.execute(QStringLiteral("delete from lzda where id=?"), { r.resignationId }) != 1)
        throw DbError(ChangeErrors::resignationGone());
    transaction.commit();
}

} // namespace Reinstatement
