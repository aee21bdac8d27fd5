/*
 * Answers the Dialect questions for a local SQLite archive. Tables, indexes and triggers are
 * looked up in sqlite_master and columns through table_info, using the Database passed in, so the
 * object itself holds no state. The schema is already in this engine's form and passes through
 * unchanged.
 */
#include "db/FileDialect.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QRegularExpression>

namespace {

// The type is part of the match, so an index is not taken for a table of the same name. Case is
// ignored on both sides.
bool objectExists(Database& db, const char* type, const QString& name)
{
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type=? and lower(name)=lower(?)"),
                 { QString::fromLatin1(type), name })
               .toInt()
        > 0;
}

// A table name goes into "pragma table_info(...)", which takes no bound value.
QString checkedName(const QString& table)
{
    // "staff_tally" passes; "2024" and "a-b" throw.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(table).hasMatch())
        throw DbError(QStringLiteral("无效的表名：%1").arg(table));
    return table;
}

} // namespace

const Dialect& fileDialect()
{
    static const FileDialect dialect;
    return dialect;
}

QString FileDialect::beginWrite() const
{
    // Takes the write lock at the start, so a rival writer is met here and not halfway through the
    // changes.
    return QStringLiteral("begin immediate");
}

// The first read takes the shared lock that keeps the whole transaction on one state.
QString FileDialect::beginSnapshot() const
{
    return QStringLiteral("begin deferred");
}

QString FileDialect::renderSchema(const QString& sql) const
{
    return sql;
}

bool FileDialect::hasTable(Database& db, const QString& table) const
{
    return objectExists(db, "table", table);
}

bool FileDialect::hasColumn(Database& db, const QString& table, const QString& column) const
{
    // An unknown table has no columns and gives false; a malformed name throws.
    for (const QString& name : columns(db, table)) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool FileDialect::hasIndex(Database& db, const QString& index) const
{
    return objectExists(db, "index", index);
}

bool FileDialect::hasTrigger(Database& db, const QString& trigger) const
{
    return objectExists(db, "trigger", trigger);
}

QStringList FileDialect::tables(Database& db) const
{
    QStringList names;
    // Leaves out SQLite's own tables, such as sqlite_sequence.
    Statement rows = db.prepare(QStringLiteral(
        "select lower(name) from sqlite_master where type='table' and name not like 'sqlite\\_%' escape '\\' "
        "order by 1"));
    while (rows.next())
        names << rows.text(0);
    return names;
}

QStringList FileDialect::columns(Database& db, const QString& table) const
{
    QStringList names;
    Statement rows = db.prepare(QStringLiteral("pragma table_info(%1)").arg(checkedName(table)));
    while (rows.next())
        names << rows.text(1);
    return names;
}

void FileDialect::syncIds(Database&) const
{
    // autoincrement always continues after the largest id in the table.
}
