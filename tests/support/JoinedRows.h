#pragma once

#include "db/Database.h"
#include "db/Statement.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The first column of every row a query gives, joined: one text to compare with what a table
// should hold, on either engine.
inline QString joinedRows(Database& db, const QString& sql, const QString& separator = QStringLiteral(","))
{
    QStringList texts;
    Statement rows = db.prepare(sql);
    while (rows.next())
        texts << rows.text(0);
    return texts.join(separator);
}

// Every row of a table in the order of its first column, each value as the engine gives it.
// The table's name comes from the test's own fixed texts or the archive's catalogue.
inline QList<QVariantList> tableRows(Database& db, const QString& table, const QStringList& columns)
{
    Statement read = db.prepare(QStringLiteral("select %1 from %2 order by 1").arg(columns.join(u','), table));
    QList<QVariantList> all;
    while (read.next()) {
        QVariantList row;
        for (int i = 0; i < read.columnCount(); ++i)
            row << read.value(i);
        all << row;
    }
    return all;
}
