#pragma once

#include <QString>
#include <vector>

class Database;

// The custom field names in `zdsz`, with the grid titles in `fieldshow` kept equal.
class CaptionSettings {
public:
    struct Row {
        qint64 id = 0;
        QString column; // zd
        QString name; // zd_name
        QString oldName; // old_name
        bool isDefault = true; // sg
        QString note; // sm
        bool renamable() const;
    };

    static const QString kFixedNote; // "不可修改"

    static std::vector<Row> rows(Database& db);
    // Renames one field in one transaction; sg becomes 0 when the name differs from the
    // default. Throws std::invalid_argument for an empty name, an unknown or fixed field,
    // DbError on a database error.
    static void rename(Database& db, const QString& column, const QString& newName);
    // Every field back to its default name, one transaction; throws DbError.
    static void restoreDefaults(Database& db);
};
