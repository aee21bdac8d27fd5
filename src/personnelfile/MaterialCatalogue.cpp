/*
 * Prepares the data for the printed catalogue of one person's file: the table rows from the stored
 * materials, and the texts for the named fields of the report. Both only read the database.
 */
#include "personnelfile/MaterialCatalogue.h"

#include "db/Database.h"
#include "personnelfile/PersonnelFile.h"

const QString MaterialCatalogue::kTemplate = QStringLiteral("mulu.rmf");

ReportData MaterialCatalogue::rows(Database& db, const QString& bid)
{
    // Values are matched to these columns by position, so appendRow() below must keep the same
    // order.
    ReportData data({ QStringLiteral("Lh"), QStringLiteral("Xl"), QStringLiteral("Sxh"), QStringLiteral("Clmc"),
        QStringLiteral("Xcsj"), QStringLiteral("Ys"), QStringLiteral("Bz") });
    for (const Material& m : PersonnelFile::materials(db, bid)) {
        // Only the code matters to isSubClass(), so the name stays empty. "4-1" gives 四 and "4-1";
        // "4" gives 四 and an empty sub-class.
        const MaterialClass cls { m.classCode, {} };
        const QString top = m.classCode.section(QLatin1Char('-'), 0, 0);
        data.appendRow({ chineseNumeral(top), cls.isSubClass() ? m.classCode : QString(), m.number(), m.name,
            m.formedOn, m.pageCount, m.remark });
    }
    return data;
}

QMap<QString, QString> MaterialCatalogue::namedTexts(
    Database& db, const QString& bid, const QString& operatorName, const QDateTime& at)
{
    return {
        { QStringLiteral("Meo_Title"), db.scalar(QStringLiteral("select Title from baseset")).toString() },
        { QStringLiteral("Meo_Person"),
            QStringLiteral("编号：%1　　姓名：%2").arg(bid, PersonnelFile::personName(db, bid)) },
        { QStringLiteral("Meo_Mark"), markLine(operatorName, at) },
    };
}

QString MaterialCatalogue::markLine(const QString& operatorName, const QDateTime& at)
{
    return QStringLiteral("操作员：%1　输出时间：%2")
        .arg(operatorName, at.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}
