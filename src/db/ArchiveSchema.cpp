/*
 * Builds an archive's tables from the SQL script in the program's resources and the schema texts
 * of other db classes. tablesSql() fills in the script; createTables() runs all parts inside one
 * transaction, so a step that throws never reaches the commit.
 */
#include "db/ArchiveSchema.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/Dialect.h"
#include "db/PersonnelFileTables.h"
#include "db/RowVersions.h"
#include "db/SchemaUpgrade.h"
#include "db/Transaction.h"

#include <QFile>

// The schema lives in the core library's resources, which a static library must pull in.
static void initDatabaseResources()
{
    Q_INIT_RESOURCE(db);
}

QString ArchiveSchema::tablesSql(const QStringList& rightColumns)
{
    initDatabaseResources();
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("程序缺少档案结构的定义（schema.sql）。"));
    QString rights;
    // Each column brings its own leading comma, so an empty list adds nothing to the script, and
    // "a" adds ", a integer not null default 0".
    for (const QString& column : rightColumns)
        rights += QStringLiteral(",\n    %1 integer not null default 0").arg(column);
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("/*RIGHT_COLUMNS*/"), rights);
}

void ArchiveSchema::createTables(Database& db, const QStringList& rightColumns)
{
    Transaction transaction(db);
    db.executeScript(db.dialect().renderSchema(tablesSql(rightColumns)));
    db.executeScript(db.dialect().renderSchema(ChangeCapture::historySchema()));
    db.executeScript(db.dialect().renderSchema(SchemaUpgrade::sensitiveInformationSchema()));
    db.executeScript(PersonnelFileTables::schema(db));
    db.executeScript(DerivedData::sql(db));
    RowVersions::ensure(db);
    transaction.commit();
}
