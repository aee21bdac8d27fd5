#include "db/ArchiveStructure.h"
#include "db/ArchiveSchema.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/SchemaUpgrade.h"
#include "db/Statement.h"

#include <QHash>
#include <QTemporaryDir>

namespace {

struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
};

// The engine's own objects (sqlite_sequence, sqlite_stat1, automatic indexes) are not
// definitions a file can bring: their names are reserved.
QList<SchemaObject> objectsOf(Database& db)
{
    QList<SchemaObject> objects;
    Statement rows = db.prepare(QStringLiteral("select type, name, tbl_name, sql from sqlite_master "
                                               "where substr(lower(name), 1, 7) <> 'sqlite_' order by rowid"));
    while (rows.next())
        objects.append(
            { rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString() });
    return objects;
}

QString key(const QString& type, const QString& name)
{
    return type + QLatin1Char(' ') + name.toLower();
}

// The structure as the program makes it: a new archive's tables, brought through every
// upgrade step and given its derived structures, as at every open. Made once per process in
// a folder of its own; it holds no data.
QHash<QString, SchemaObject> makeOwnStructure(const QStringList& rightColumns)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw DbError(QStringLiteral("无法建立临时文件夹，不能检查备份数据文件的结构。"));
    auto db = Database::open(folder.filePath(QStringLiteral("structure.mdb")), QStringLiteral("structure"), true);
    ArchiveSchema::createTables(*db, rightColumns);
    SchemaUpgrade::apply(*db);
    DerivedData::ensure(*db);
    QHash<QString, SchemaObject> objects;
    for (const SchemaObject& object : objectsOf(*db))
        objects.insert(key(object.type, object.name), object);
    return objects;
}

// Made once per process and set of right columns.
const QHash<QString, SchemaObject>& ownStructure(const QStringList& rightColumns)
{
    static QHash<QString, QHash<QString, SchemaObject>> made;
    const QString name = rightColumns.join(QLatin1Char(','));
    auto found = made.constFind(name);
    if (found == made.constEnd())
        found = made.insert(name, makeOwnStructure(rightColumns));
    return *found;
}

QString captionOf(const QString& type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    return type;
}

// Tables and indexes are named and placed as the program places them (their columns vary
// with the version); a trigger runs code, so it must be the program's own, word for word.
bool isOwn(const SchemaObject& object, const QHash<QString, SchemaObject>& structure)
{
    auto own = structure.constFind(key(object.type, object.name));
    if (own == structure.constEnd() || own->table.compare(object.table, Qt::CaseInsensitive) != 0)
        return false;
    return object.type != QLatin1String("trigger") || own->sql.simplified() == object.sql.simplified();
}

} // namespace

QStringList ArchiveStructure::foreignObjects(Database& db, const QStringList& rightColumns)
{
    const QHash<QString, SchemaObject>& structure = ownStructure(rightColumns);
    QStringList foreign;
    for (const SchemaObject& object : objectsOf(db)) {
        if (!isOwn(object, structure))
            foreign << QStringLiteral("%1“%2”").arg(captionOf(object.type), object.name);
    }
    return foreign;
}
