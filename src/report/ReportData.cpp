/*
 * Holds a table of report cells, filled from a statement, a model or row by row, and read by row
 * and column. Names are resolved through a lower-case index, and value asks a column's loader
 * before it looks at the stored cells.
 */
#include "report/ReportData.h"

#include "db/Statement.h"

#include <QAbstractItemModel>

ReportData::ReportData(const QStringList& columns)
{
    for (const QString& column : columns)
        addColumn(column);
}

ReportData ReportData::fromStatement(Statement& statement)
{
    ReportData data;
    for (int i = 0; i < statement.columnCount(); ++i)
        data.addColumn(statement.columnName(i));
    while (statement.next()) {
        QList<QVariant> row;
        row.reserve(statement.columnCount());
        for (int i = 0; i < statement.columnCount(); ++i)
            row << statement.value(i);
        data.m_rows << row;
    }
    return data;
}

ReportData ReportData::fromModel(const QAbstractItemModel& model, const QStringList& fieldForColumn, int role)
{
    ReportData data;
    QList<int> sourceColumns;
    // Stops at the shorter of the two lengths. Fields "a", "", "b" give sourceColumns 0 and 2,
    // which become report columns 0 and 1.
    for (int column = 0; column < fieldForColumn.size() && column < model.columnCount(); ++column) {
        if (fieldForColumn[column].isEmpty())
            continue;
        data.addColumn(fieldForColumn[column]);
        sourceColumns << column;
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        QList<QVariant> values;
        for (int column : sourceColumns)
            values << model.data(model.index(row, column), role);
        data.m_rows << values;
    }
    return data;
}

QStringList ReportData::columns() const
{
    return m_columns;
}

int ReportData::columnIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

bool ReportData::hasColumn(const QString& name) const
{
    return columnIndex(name) >= 0;
}

int ReportData::rowCount() const
{
    return int(m_rows.size());
}

// A name that differs only in case counts as present, and the first spelling stays. Rows already
// stored are not widened.
void ReportData::addColumn(const QString& name)
{
    if (hasColumn(name))
        return;
    // The size before the append is the index of the new column, so this must precede it.
    m_index.insert(name.toLower(), int(m_columns.size()));
    m_columns << name;
}

// Fits the row to the columns: missing cells become null variants and surplus values are dropped.
void ReportData::appendRow(const QList<QVariant>& values)
{
    QList<QVariant> row = values;
    row.resize(m_columns.size());
    m_rows << row;
}

// Adds the column if needed; a later loader for the same column replaces the earlier one.
void ReportData::setLoader(const QString& column, Loader loader)
{
    addColumn(column);
    m_loaders.insert(columnIndex(column), std::move(loader));
}

QVariant ReportData::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

void ReportData::setValue(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    QList<QVariant>& values = m_rows[row];
    // A row stored before a column was added is shorter than the column list, so it is padded up
    // to the cell.
    while (values.size() <= column)
        values.append(QVariant());
    values[column] = value;
}

// Out-of-range positions, including -1 for an unknown name, give a null variant. Loader results
// are not kept, so each call runs the loader again.
QVariant ReportData::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    auto loader = m_loaders.constFind(column);
    if (loader != m_loaders.constEnd())
        return (*loader)(row);
    const QList<QVariant>& values = m_rows[row];
    return column < values.size() ? values[column] : QVariant();
}
