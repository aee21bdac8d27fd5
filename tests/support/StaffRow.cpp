/*
 * Collects column names and values in two parallel lists and turns them into one insert into
 * baseinfo, with the names joined into the statement and the values bound.
 */
#include "support/StaffRow.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QRegularExpression>

StaffRow::StaffRow(const QString& bid, const QString& name)
{
    set(QStringLiteral("BID"), bid);
    if (!name.isNull())
        set(QStringLiteral("Name"), name);
}

StaffRow& StaffRow::set(const QString& column, const QVariant& value)
{
    // Names go into the SQL text unbound, hence this narrow pattern.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(column).hasMatch())
        qFatal("StaffRow: not a column name: %s", qPrintable(column));
    // Compared without case: "bid" after "BID" replaces the value, as an insert may name a column
    // only once.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0) {
            m_values[i] = value;
            return *this;
        }
    }
    m_columns << column;
    m_values << value;
    return *this;
}

qint64 StaffRow::addTo(Database& db) const
{
    QStringList marks;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral("?");
    Statement insert = db.prepare(QStringLiteral("insert into baseinfo (%1) values (%2)")
                                      .arg(m_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    // Parameters count from 1, the list from 0.
    for (qsizetype i = 0; i < m_values.size(); ++i)
        insert.bind(int(i) + 1, m_values[i]);
    insert.run();
    return db.lastInsertId();
}
