/*
 * Keeps baseinfo's counting indexes and the one-row staff_tally in step with the archive. ensure()
 * looks for them through the connection's Dialect and, when a piece is missing or the count is
 * off, runs the script from sql() and refills the tally in one transaction. currentStaff() can
 * then read one stored number instead of counting rows. One column list feeds both countIndex()
 * and countIndexes(), so look-up and completeness check agree on the names.
 */
#include "db/DerivedData.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/EngineServices.h"
#include "db/Transaction.h"

#include <QFile>
#include <stdexcept>

namespace {

// The columns of derived_indexes.sql's indexes, as the index names spell them.
const char* const kCountedColumns[] = { "Sex", "Nation", "Polity", "Marriage", "Literacy", "Specialty", "gl",
    "Department", "Technical", "Business", "WorkType", "bdwgl", "BirthDate", "Name", "Hkgk" };

// The column is lower-cased: "BirthDate" gives idx_baseinfo_count_birthdate.
QString indexName(const char* column)
{
    return QStringLiteral("idx_baseinfo_count_") + QString::fromLatin1(column).toLower();
}

} // namespace

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function that has to be
// found at global scope.
static void initDerivedResources()
{
    Q_INIT_RESOURCE(db);
}

QString DerivedData::sql(const Database& db)
{
    initDerivedResources();
    QString script;
    for (const QString& name : { QStringLiteral(":/db/derived_indexes.sql"), db.engine().derivedScriptName() }) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing resource " + name.toStdString());
        // The line break keeps the end of one script from running into the start of the next.
        script += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return script;
}

bool DerivedData::complete(Database& db)
{
    const Dialect& dialect = db.dialect();
    for (const QString& index : countIndexes()) {
        if (!dialect.hasIndex(db, index))
            return false;
    }
    for (const QString& trigger : db.engine().derivedTriggers()) {
        if (!dialect.hasTrigger(db, trigger))
            return false;
    }
    return dialect.hasTable(db, QStringLiteral("staff_tally"));
}

void DerivedData::ensure(Database& db)
{
    const QString counted = QStringLiteral("select count(*) from baseinfo where sflz=0");
    // complete() has to come first: the && stops there when staff_tally is missing, before a query
    // on it would throw.
    bool rightTally = complete(db) && db.scalar(QStringLiteral("select count(*) from staff_tally")).toInt() == 1
        && db.scalar(QStringLiteral("select current from staff_tally")).toLongLong() == db.scalar(counted).toLongLong();
    if (rightTally)
        return;
    Transaction transaction(db);
    db.executeScript(sql(db));
    // One row, holding the count: a second row (from a peer's half-made tally) goes.
    db.execute(QStringLiteral("delete from staff_tally"));
    db.execute(QStringLiteral("insert into staff_tally (current) %1").arg(counted));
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
