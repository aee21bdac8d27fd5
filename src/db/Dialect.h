#pragma once

#include <QString>
#include <QStringList>

class Database;

// What the two engines spell differently, in one place. Code above the data layer asks the
// connection's dialect instead of writing either engine's own SQL.
class Dialect {
public:
    virtual ~Dialect() = default;

    // The statement that starts a write transaction holding the writer's lock.
    virtual QString beginWrite() const = 0;
    // "column like ?" as a search means it: letters matched without regard to case, and no
    // escape character unless backslashEscapes (then \%, \_ and \\ stand for themselves).
    virtual QString like(const QString& column, bool backslashEscapes = false) const = 0;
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
