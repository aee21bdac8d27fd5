#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Database;

// One employee for a test's archive, built column by column and written with bound values on
// either engine: StaffRow("001", "张三").set("Department", "销售部").set("sflz", 1).addTo(db).
// A column the case does not set keeps the archive's default. Column names come from the
// test's own fixed texts; one that is not a plain name ends the test at once.
class StaffRow {
public:
    // A null name leaves the column to the case (or empty).
    explicit StaffRow(const QString& bid, const QString& name = {});

    // Setting a column again replaces its value.
    StaffRow& set(const QString& column, const QVariant& value);

    // Writes the row and gives its id.
    qint64 addTo(Database& db) const;

private:
    QStringList m_columns;
    QVariantList m_values;
};
