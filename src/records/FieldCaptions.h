#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

class Database;

// The captions in force of baseinfo's columns: the custom names of `zdsz` laid over the
// catalogue's defaults. Every window, tree, export and printout takes its labels from here.
class FieldCaptions {
public:
    // Reads `zdsz`; throws DbError.
    static FieldCaptions load(Database& db);
    // The delivered captions, for a program without database (and for comparison).
    static FieldCaptions defaults();

    // The one rule: a row still at its default (sg = 1) shows old_name, a renamed one zd_name.
    static QString inForce(const QString& zdName, const QString& oldName, bool isDefault);

    // The caption of a column; the catalogue's default when `zdsz` has no row for it.
    QString caption(QStringView column) const;

private:
    QHash<QString, QString> m_byColumn; // keyed by the lower-case column name
};
