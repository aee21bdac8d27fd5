#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractItemModel;
class Statement;

// The rows a report prints, in print order: named columns (matched without regard to case,
// as SQL names are) and one QVariant per cell. A column may instead be fetched row by row
// when it is painted, so that a long list need not hold every photograph at once.
class ReportData {
public:
    using Loader = std::function<QVariant(int row)>;

    ReportData() = default;
    explicit ReportData(const QStringList& columns);

    // Every row the statement gives, with the statement's column names.
    static ReportData fromStatement(Statement& statement);
    // The model's rows in its current (sorted) order; fieldForColumn names the field that
    // each model column shows, an empty name skips the column.
    static ReportData fromModel(
        const QAbstractItemModel& model, const QStringList& fieldForColumn, int role = Qt::DisplayRole);

    QStringList columns() const;
    int columnIndex(const QString& name) const; // -1 when absent
    bool hasColumn(const QString& name) const;
    int rowCount() const;

    void addColumn(const QString& name);
    void appendRow(const QList<QVariant>& values);
    void setLoader(const QString& column, Loader loader);
    // Replaces one stored cell (a column with a loader keeps its loader).
    void setValue(int row, int column, const QVariant& value);

    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const;

private:
    QStringList m_columns;
    QHash<QString, int> m_index; // lower-case name -> column
    QList<QList<QVariant>> m_rows;
    QHash<int, Loader> m_loaders;
};
