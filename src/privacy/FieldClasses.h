#pragma once

#include "privacy/MaskPattern.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class Database;

// A field that the administrator may class as ordinary (一般) or sensitive (敏感): a column
// of the staff record or of a table linked to it.
struct ClassifiableField {
    QString table;
    QString column;
    QString caption; // default caption
    std::optional<MaskPattern> delivered; // the delivered class: a mask when sensitive
};

// The class of every field in force: the catalogue's delivered classes overlaid with the
// administrator's choices (table `field_class`).
class FieldClasses {
public:
    // Every classifiable field: the staff record's in catalogue order, then the columns of
    // the linked tables' own modules.
    static const std::vector<ClassifiableField>& catalogue();
    static const ClassifiableField* find(const QString& table, const QString& column);

    static FieldClasses delivered();
    // Throws DbError.
    static FieldClasses load(Database& db);
    // Stores the class of one catalogued field (nothing = 一般), recorded in the change history.
    // Throws std::invalid_argument for a field not in the catalogue, DbError otherwise.
    static void set(Database& db, const QString& table, const QString& column, std::optional<MaskPattern> mask);

    // The mask of a sensitive field; nothing for an ordinary one or one not catalogued.
    std::optional<MaskPattern> maskOf(const QString& table, const QString& column) const;
    bool isSensitive(const QString& table, const QString& column) const;

    static QString key(const QString& table, const QString& column);

private:
    QHash<QString, std::optional<MaskPattern>> m_masks; // key() -> mask
};
