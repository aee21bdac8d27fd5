/*
 * Declares the Dialect of the local SQLite file. It has no fields and is handed the Database at
 * each look-up, so one object can serve several connections.
 */
#pragma once

#include "db/Dialect.h"

// The local archive file's spelling: the schema as written.
class FileDialect : public Dialect {
public:
    QString beginWrite() const override;
    QString beginSnapshot() const override;
    QString renderSchema(const QString& sql) const override;
    bool hasTable(Database& db, const QString& table) const override;
    bool hasColumn(Database& db, const QString& table, const QString& column) const override;
    bool hasIndex(Database& db, const QString& index) const override;
    bool hasTrigger(Database& db, const QString& trigger) const override;
    QStringList tables(Database& db) const override;
    QStringList columns(Database& db, const QString& table) const override;
    void syncIds(Database& db) const override;
};

// The shared instance, made at the first call; callers must not delete it.
const Dialect& fileDialect();
