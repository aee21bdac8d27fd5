/*
 * Finds the rows filed under a resigned employee's number and refiles chosen ones under another.
 * Both functions work from kTables: ofResignation() builds one select per entry, and move()
 * accepts the table names that ofResignation() put into its rows. Table and column names cannot be
 * bound in SQL, so they are spliced in from this constant list, while numbers and ids are bound.
 */
#include "changes/RowsUnderNumber.h"

#include "base/DateEntry.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RowVersions.h"

#include <QDate>

namespace {

struct LinkedTable {
    const char* table;
    const char* kind;
    const char* date; // column, or nullptr when the table keeps no date
    const char* summary; // column, or an empty text
};

// Every table that follows an employee's number, with the date that tells whose a row is.
const LinkedTable kTables[] = {
    { "ldht", "劳动合同", "StartDate", "EndDate" },
    { "qingjia", "请假", "Qjrq", "Yuanyin" },
    { "gongzi", "工资", nullptr, "''" },
    { "dfgl", "党费", "JF_StartDate", "Bz" },
    { "zhengjian", "证件", nullptr, "Z_Name" },
    { "peixun", "培训", "Px_StartDate", "Px_Name" },
    { "gangwei", "岗位", "G_Date", "G_XinZhi" },
    { "gongshang", "工伤", "Shang_Date", "Shang_Degree" },
    { "personchang", "调动", "ChangDate", "NewDeaPart" },
    { "fzda", "复职", "Fz_Date", "Fz_Reson" },
};

const LinkedTable* findTable(const QString& name)
{
    for (const LinkedTable& table : kTables) {
        if (name == QLatin1String(table.table))
            return &table;
    }
    return nullptr;
}

} // namespace

namespace RowsUnderNumber {

std::vector<RowUnderNumber> ofResignation(Database& db, qint64 resignationId)
{
    Statement resignation = db.prepare(QStringLiteral("select Bid, LZ_Date from lzda where id=?"));
    resignation.bind(1, resignationId);
    if (!resignation.next())
        return {};
    const QString bid = resignation.text(0);
    const std::optional<QDate> resigned = DateEntry::parse(resignation.text(1));
    std::vector<RowUnderNumber> rows;
    for (const LinkedTable& table : kTables) {
        // A table without a date selects the literal '' instead, so the column positions read
        // below are the same for every table.
        QString date = table.date ? QString::fromLatin1(table.date) : QStringLiteral("''");
        Statement select = db.prepare(QStringLiteral("select id, %1, %2 from %3 where BID=? order by id")
                                          .arg(date, QLatin1String(table.summary), QLatin1String(table.table)));
        select.bind(1, bid);
        while (select.next()) {
            RowUnderNumber row { QLatin1String(table.table), select.integer(0), QString::fromUtf8(table.kind),
                select.text(1), select.text(2) };
            std::optional<QDate> dated = DateEntry::parse(row.date);
            // Both dates must parse, otherwise the row stays unmarked. With a resignation on the
            // 30th, a row dated the 30th is marked and one dated the 31st is not.
            row.beforeResignation = dated && resigned && *dated <= *resigned;
            rows.push_back(row);
        }
    }
    return rows;
}

void move(Database& db, const QList<std::pair<QString, qint64>>& rows, const QString& from, const QString& to)
{
    for (const auto& [name, id] : rows) {
        const LinkedTable* table = findTable(name);
        // An unknown name stops the move halfway; undoing the rows before it is left to the
        // caller's transaction.
        if (!table)
            throw DbError(QStringLiteral("没有这样的人员资料表：%1").arg(name));
        const QString linked = QLatin1String(table->table);
        // Matching the old number too makes this a no-op for a row that was deleted or refiled
        // meanwhile, and that is not reported.
        db.execute(
            QStringLiteral("update %1 set BID=?%2 where id=? and BID=?").arg(linked, RowVersions::countedIn(linked)),
            { to, id, from });
    }
}

} // namespace RowsUnderNumber
