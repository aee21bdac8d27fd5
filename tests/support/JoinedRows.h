#pragma once

#include "db/Database.h"
#include "db/Statement.h"

#include <QStringList>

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
