#pragma once

#include <QHash>
#include <QString>

// A statement as the program writes it ('?' and ':name' for values), turned into what the
// server takes ('$1', '$2', ...). Quoted text, quoted names, comments and '::' casts are left
// as they stand.
struct ServerSql {
    QString text;
    int parameterCount = 0;
    QHash<QString, int> parameterNames; // ':name' → its number
    // Each identifier as the statement spells it, by its lower-case form: the server folds
    // unquoted names to lower case, the file keeps them as written, and callers may look a
    // column up by its spelling.
    QHash<QString, QString> spelling;
    QString insertTable; // the table of a plain "insert into t", in lower case
    bool hasReturning = false;
    bool cacheable = true; // not a transaction command or a change of the schema

    static ServerSql translate(const QString& sql);
};
