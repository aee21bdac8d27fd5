/*
 * Builds the caption texts and data rows of the personnel card from zdsz, baseset, baseinfo and
 * basetemp. One rule, in captionFrom, picks the caption whether a single column or the whole set
 * is asked for. Rows come either straight from baseinfo or by way of a copy in basetemp; both
 * routes share one column list, skip ids whose row is gone and end by masking the collected data.
 * The direct route fetches photographs on demand, while copied rows carry theirs along.
 */
#include "records/StaffReport.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "privacy/SensitiveView.h"

#include <QSet>
#include <limits>

namespace {

// Caption objects of the card; number, name and sex carry fixed labels, and the seniority
// and registration fields have no label object.
const char* const kCaptionObjects[][2] = {
    { "Cym", "Meo_Cym" },
    { "BirthDate", "Meo_Csny" },
    { "NativePlace", "Meo_NativePlace" },
    { "Nation", "Meo_Nation" },
    { "Polity", "Meo_Polity" },
    { "PolityDate", "Meo_PolityDate" },
    { "Marriage", "Meo_Marriage" },
    { "Literacy", "Meo_Literacy" },
    { "Phone1", "Meo_Phone" },
    { "Mobile", "Meo_Mobile" },
    { "Address", "Meo_Address" },
    { "Hukou", "Meo_Hukou" },
    { "CodeID", "Meo_CodeID" },
    { "School", "Meo_School" },
    { "Specialty", "Meo_Specialty" },
    { "Bysj", "Meo_Bysj" },
    { "JobDate", "Meo_JobDate" },
    { "Email", "Meo_Email" },
    { "Interest", "Meo_Interest" },
    { "EmployDate", "Meo_EmployDate" },
    { "Dah", "Meo_Dah" },
    { "Department", "Meo_Department" },
    { "Technical", "Meo_Technical" },
    { "TechnicalDate", "Meo_TechnicalDate" },
    { "Business", "Meo_Business" },
    { "BusinessDate", "Meo_BusinessDate" },
    { "WorkType", "Meo_WorkType" },
    { "Hkgk", "Meo_Hkgk" },
    { "Hkgksj", "Meo_Hkgksj" },
    { "Hkqcsj", "Meo_Hkqcsj" },
    { "Zzdjqk", "Meo_Zzdjqk" },
    { "Jhsyqk", "Meo_Jhsyqk" },
    { "Ndkhqk", "Meo_Ndkhqk" },
    { "Gongzi", "Meo_Gongzi" },
    { "Zhufang", "Meo_Zhufang" },
    { "Yanglao", "Meo_Yanglao" },
    { "Yiliao", "Meo_Yiliao" },
    { "grjl", "Meo_grjl" },
    { "jtcy", "Meo_jtcy" },
    { "xljy", "Meo_xljy" },
    { "jckh", "Meo_jckh" },
    { "gzjl", "Meo_gzjl" },
    { "txlb", "Meo_Txlb" },
};

// The columns basetemp shares with baseinfo, as the selection copy writes them.
const QString kCopiedColumns = QStringLiteral(
    "Dah,BID,Name,Cym,Sex,Nation,BirthDate,Polity,PolityDate,Marriage,NativePlace,Address,Interest,Literacy,"
    "Specialty,School,Bysj,CodeID,WorkType,Technical,Business,Department,JobDate,gl,EmployDate,bdwgl,Yanglao,"
    "Yiliao,Zhufang,Phone1,Mobile,Email,Zzdjqk,Jhsyqk,Ndkhqk,grjl,jtcy,xljy,jckh,gzjl,Photo,P_Type,Hukou,Hkgk,"
    "Hkgksj,Hkqcsj,BusinessDate,TechnicalDate,Gongzi,sflz,regdate,reguser,back1,back2,back3,back4,txlb");

// The row must come from a query that selects sg, old_name and zd_name. A nonzero sg takes
// old_name; with sg = 0 zd_name is used as it stands, even if it is empty.
QString captionFrom(const Statement& row)
{
    return row.integer(QStringLiteral("sg")) != 0 ? row.text(QStringLiteral("old_name"))
                                                  : row.text(QStringLiteral("zd_name"));
}

} // namespace

namespace StaffReport {

QString caption(Database& db, const QString& column)
{
    Statement row = db.prepare(QStringLiteral("select zd_name, old_name, sg from zdsz where biao='baseinfo' and zd=?"));
    row.bind(1, column);
    return row.next() ? captionFrom(row) : column;
}

QMap<QString, QString> namedTexts(Database& db)
{
    QMap<QString, QString> texts;
    Statement rows = db.prepare(QStringLiteral("select zd, zd_name, old_name, sg from zdsz where biao='baseinfo'"));
    while (rows.next()) {
        QString column = rows.text(QStringLiteral("zd"));
        // A zdsz row for Phone1 fills Meo_Phone. A column without a pair here adds nothing, and a
        // mapped column that zdsz lacks leaves its object out of the map.
        for (const auto& pair : kCaptionObjects) {
            if (column == QLatin1String(pair[0]))
                texts.insert(QLatin1String(pair[1]), captionFrom(rows));
        }
    }
    texts.insert(QStringLiteral("Meo_Title"), db.scalar(QStringLiteral("select Title from baseset")).toString());
    return texts;
}

ReportData rowsById(Database& db, const QList<qint64>& rowIds, const SensitiveView& view)
{
    // The photo loader keeps this lambda, which refers to db itself, so db must outlive the
    // returned data.
    return rowsById(DatabaseSource([&db]() -> Database& { return db; }), rowIds, view);
}

ReportData rowsById(const DatabaseSource& connection, const QList<qint64>& rowIds, const SensitiveView& view)
{
    Database& db = connection();
    // Every column but the photograph, row by row in the caller's order.
    QString columns = kCopiedColumns;
    // Both commas are matched so that one remains: "gzjl,Photo,P_Type" becomes "gzjl,P_Type". This
    // needs Photo to stay between two other columns in the list.
    columns.replace(QStringLiteral(",Photo,"), QStringLiteral(","));
    Statement row = db.prepare(QStringLiteral("select id,%1 from baseinfo where id=?").arg(columns));
    ReportData data;
    // Column names come from the prepared statement before any row is read, so a report without
    // rows still has its columns.
    for (int i = 0; i < row.columnCount(); ++i)
        data.addColumn(row.columnName(i));
    // Ids of the rows really appended, index for index with the report. For ids 7, 8, 9 with 8
    // deleted it holds 7, 9, so report row 1 loads the photograph of 9; indexing rowIds would give
    // 8.
    QList<qint64> found;
    for (qint64 id : rowIds) {
        row.reset();
        row.bind(1, id);
        if (!row.next())
            continue;
        QList<QVariant> values;
        for (int i = 0; i < row.columnCount(); ++i)
            values << row.value(i);
        data.appendRow(values);
        found << id;
    }
    // Captures copies of the connection source and the id list, because the loader runs after this
    // function has returned.
    data.setLoader(QStringLiteral("Photo"), [connection, found](int index) -> QVariant {
        if (index < 0 || index >= found.size())
            return {};
        try {
            return connection().scalar(QStringLiteral("select Photo from baseinfo where id=?"), { found[index] });
        } catch (const DbError&) {
            return {};
        }
    });
    view.maskReport(data, QStringLiteral("baseinfo"));
    return data;
}

ReportData printSelection(Database& db, const QList<qint64>& rowIds, const SensitiveView& view)
{
    // Opened before the delete, so that a failure on the way to the commit also brings back the
    // previous contents of basetemp.
    Transaction transaction(db);
    db.execute(QStringLiteral("delete from basetemp"));
    // Both places marked %1 receive the same list, which keeps target and source columns in step.
    Statement copy = db.prepare(
        QStringLiteral("insert into basetemp (%1) select %1 from baseinfo where id=?").arg(kCopiedColumns));
    QSet<qint64> written;
    // Start values that the first copied row replaces. If nothing is copied, the range below runs
    // from the largest to the smallest number and selects no row.
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (qint64 id : rowIds) {
        copy.reset();
        copy.bind(1, id);
        if (copy.run() == 0)
            continue; // deleted meanwhile by another clerk
        const qint64 tempId = db.lastInsertId();
        written.insert(tempId);
        first = std::min(first, tempId);
        last = std::max(last, tempId);
    }
    // The range limits what is read, and the set then decides. If this copy wrote 41, 42 and 44
    // and another print wrote 43, the query may return all four, but 43 is dropped.
    Statement rows = db.prepare(QStringLiteral("select * from basetemp where id between ? and ? order by id"));
    rows.bind(1, first);
    rows.bind(2, last);
    ReportData data;
    for (int i = 0; i < rows.columnCount(); ++i)
        data.addColumn(rows.columnName(i));
    while (rows.next()) {
        // Relies on id being the first column of basetemp.
        if (!written.contains(rows.integer(0)))
            continue;
        QList<QVariant> row;
        row.reserve(rows.columnCount());
        for (int i = 0; i < rows.columnCount(); ++i)
            row << rows.value(i);
        data.appendRow(row);
    }
    transaction.commit();
    view.maskReport(data, QStringLiteral("baseinfo"));
    return data;
}

} // namespace StaffReport
