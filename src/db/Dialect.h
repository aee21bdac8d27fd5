#pragma once

#include <QString>
#include <QStringList>

class Database;

// How the engines' differences are spoken: every statement above the data layer is written
// once, in one neutral form (the file's own spelling: '?' and ':name' for values, "like" that
// ignores the case of Latin letters, "order by" with missing values first, no planner hint),
// and the server's connection translates each statement in one place (ServerSql). Nothing
// above the data layer chooses a spelling by engine.
//
// What no statement can say is asked here: the start of a write, the schema rendered for the
// engine, and what the archive's catalogue holds.
class Dialect {
public:
    virtual ~Dialect() = default;

    // The statement that starts a write transaction holding the writer's lock.
    virtual QString beginWrite() const = 0;
    // The statement that starts a read-only transaction whose every read sees the archive as it
    // was at its first read, whatever others commit meanwhile.
    virtual QString beginSnapshot() const = 0;
    // The schema as written (the file's own dialect) made into this engine's.
    virtual QString renderSchema(const QString& sql) const = 0;

    virtual bool hasTable(Database& db, const QString& table) const = 0;
    virtual bool hasColumn(Database& db, const QString& table, const QString& column) const = 0;
    virtual bool hasIndex(Database& db, const QString& index) const = 0;
    virtual bool hasTrigger(Database& db, const QString& trigger) const = 0;
    // The tables of the archive, in lower case, sorted.
    virtual QStringList tables(Database& db) const = 0;
    // The columns of a table in their order, spelt as stored.
    virtual QStringList columns(Database& db, const QString& table) const = 0;

    // After rows were written with their ids given: the next id of each table follows the largest.
    virtual void syncIds(Database& db) const = 0;
};
