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
// The catalogue of classifiable fields is described by the staff record's field catalogue and
// the linked tables' modules, which live above this room: callers hand it in
// (ClassifiableFields::all()).
class FieldClasses {
public:
    static FieldClasses delivered(const std::vector<ClassifiableField>& catalogue);
    // Throws DbError.
    static FieldClasses load(Database& db, const std::vector<ClassifiableField>& catalogue);
    // Stores the class of one catalogued field (nothing = 一般), recorded in the change history.
    // Throws std::invalid_argument for a field not in the catalogue, DbError otherwise.
    static void set(Database& db, const std::vector<ClassifiableField>& catalogue, const QString& table,
        const QString& column, std::optional<MaskPattern> mask);
    static const ClassifiableField* find(
        const std::vector<ClassifiableField>& catalogue, const QString& table, const QString& column);

    // The catalogue these classes were made from (empty for default-made classes).
    const std::vector<ClassifiableField>& catalogue() const;
    const ClassifiableField* find(const QString& table, const QString& column) const;

    // The mask of a sensitive field; nothing for an ordinary one or one not catalogued.
    std::optional<MaskPattern> maskOf(const QString& table, const QString& column) const;
    bool isSensitive(const QString& table, const QString& column) const;

    static QString key(const QString& table, const QString& column);

private:
    const std::vector<ClassifiableField>* m_catalogue = nullptr;
    QHash<QString, std::optional<MaskPattern>> m_masks; // key() -> mask
};
