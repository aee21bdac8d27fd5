#include "db/DerivedData.h"

#include "db/Database.h"
#include "db/Transaction.h"

#include <QFile>
#include <stdexcept>

namespace {

// The columns of derived.sql's indexes, as the index names spell them.
const char* const kCountedColumns[] = { "Sex", "Nation", "Polity", "Marriage", "Literacy", "Specialty", "gl",
    "Department", "Technical", "Business", "WorkType", "bdwgl", "BirthDate", "Name", "Hkgk" };

QString indexName(const char* column)
{
    return QStringLiteral("idx_baseinfo_count_") + QString::fromLatin1(column).toLower();
}

} // namespace

static void initDerivedResources()
{
    Q_INIT_RESOURCE(db);
}

QString DerivedData::sql()
{
    initDerivedResources();
    QFile file(QStringLiteral(":/db/derived.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing resource :/db/derived.sql");
    return QString::fromUtf8(file.readAll());
}

void DerivedData::ensure(Database& db)
{
    const QString counted = QStringLiteral("select count(*) from baseinfo where sflz=0");
    const int expected = sql().count(QStringLiteral("create "));
    const int present
        = db.scalar(QStringLiteral("select count(*) from sqlite_master where name like 'idx_baseinfo_count_%' "
                                   "or name like 'staff_tally%'"))
              .toInt();
    bool rightTally = present == expected
        && db.scalar(QStringLiteral("select current from staff_tally")) == db.scalar(counted)
        && db.scalar(QStringLiteral("select count(*) from staff_tally")).toInt() == 1;
    if (rightTally)
        return;
    Transaction transaction(db);
    db.executeScript(sql());
    db.execute(QStringLiteral("delete from staff_tally where rowid<>(select min(rowid) from staff_tally)"));
    db.execute(QStringLiteral("update staff_tally set current=(%1)").arg(counted));
    transaction.commit();
}

qint64 DerivedData::currentStaff(Database& db)
{
    return db.scalar(QStringLiteral("select current from staff_tally")).toLongLong();
}

QString DerivedData::countIndex(const QString& column)
{
    for (const char* counted : kCountedColumns) {
        if (column.compare(QLatin1String(counted), Qt::CaseInsensitive) == 0)
            return indexName(counted);
    }
    return {};
}

QStringList DerivedData::countIndexes()
{
    QStringList names;
    for (const char* counted : kCountedColumns)
        names << indexName(counted);
    return names;
}
