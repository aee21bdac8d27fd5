#pragma once

#include "db/DatabaseSource.h"
#include "db/Statement.h"
#include "grid/CellBlocks.h"
#include "grid/GridColumn.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

class Database;

// A read-only list over the database for every list window. Rows are read page by page in
// key order (keyset pages), so the first screen of a long list costs one short query and
// columns that are not shown are never read. Sorting by titles is done in memory over all
// rows, level by level.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct SortLevel {
        int column;
        bool ascending;
    };

    // data() with this role (or Qt::EditRole) gives a cell's stored value, unformatted.
    static constexpr int ValueRole = Qt::UserRole;
    // What prints and exports take: the shown text and the stored value, each masked as the
    // column's mask says for output (see GridColumn::mask); equal to the others otherwise.
    static constexpr int OutputTextRole = Qt::UserRole + 1;
    static constexpr int OutputValueRole = Qt::UserRole + 2;

    explicit GridModel(Database& db, QObject* parent = nullptr);
    // Asks for the connection at each read, so a grid that outlives a restore never reads
    // through the connection the restore closed.
    explicit GridModel(DatabaseSource connection, QObject* parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const;
    int columnOf(const QString& field) const;
    void setFooter(std::vector<GridFooterCell> cells);

    // Lists the rows of a new source (clears the sort); throws DbError, leaving the grid empty.
    void setSource(const GridSource& source);
    const GridSource& source() const;
    // Reads the same source again, keeping the sort.
    void refresh();
    void clear();
    // Reads one listed row again by its key, in place, whether or not it still meets the
    // source's condition (an edited row stays where it is until the list is read again);
    // a row that no longer exists leaves the list.
    void reloadRow(qint64 key);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // Reads the rest of the list; throws DbError, also when an earlier read failed.
    void fetchAll();

    qint64 rowKey(int row) const;
    int rowOfKey(qint64 key); // reads further pages when needed; -1 when absent
    QVariant value(int row, const QString& field) const;
    QString text(int row, int column) const;
    // Tells the views that the shown values of a row changed (a masked value was revealed).
    void rowShownAgain(int row);

    // Every row of the source, counted once per source and cached.
    int totalRowCount();
    // Never throws: it is read while the footer is drawn. A failed read gives an empty text.
    QString footerText(int column);

    // The engine's text of the last read that failed since the list was last read whole
    // (setSource, refresh); empty when none did.
    QString lastReadError() const;

    // A title click: a new column becomes the next sort level, a sorted one turns round.
    void toggleSortLevel(int column);
    void clearSort();
    const std::vector<SortLevel>& sortLevels() const;

    static constexpr int kPageSize = 256;

signals:
    void sourceChanged();
    void rowsReloaded();
    // A read that a view asked for (more rows, a footer, a sort) failed. The rows read so far
    // stay and no more are read, so the window keeps running; it shows the text.
    void readFailed(const QString& message);

private:
    struct Row {
        qint64 key;
        QByteArrayView cells; // the visible columns in column order, packed (PackedCells), in m_cells
    };

    QString selectList() const;
    QString whereClause() const;
    std::vector<Row> readPage(int limit);
    void appendRows(std::vector<Row> rows);
    void removeAllRows();
    Statement prepareWithValues(const QString& sql);
    void applySort();
    QVariant cell(const Row& row, int column, bool output = false) const;
    QString formatted(const QVariant& value, int column) const;
    qint64 sumOf(const QString& field);

    Database& db() const;
    void stopReading(const QString& message);

    DatabaseSource m_connection;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_cellOf; // column -> index into Row::cells, -1 when not read
    std::vector<GridFooterCell> m_footer;
    GridSource m_source;
    bool m_hasSource = false;
    std::vector<Row> m_rows;
    CellBlocks m_cells;
    bool m_exhausted = true;
    std::vector<SortLevel> m_sort;
    std::optional<int> m_total;
    std::vector<std::optional<qint64>> m_sums;
    QString m_readError;
};
