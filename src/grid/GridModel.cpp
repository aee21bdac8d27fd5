/*
 * Serves the rows of a database query to Qt views, reading them in pages that each ask for keys
 * above the greatest one held. Columns are set first, then the source; first page, scrolling and
 * full read all pass through readPage and appendRows. Cells stay packed in m_cells and are
 * unpacked and masked in one place, cell(), which display, output and sorting share. The flag
 * m_exhausted decides whether more is read, and a failed read sets it as well as a finished one.
 * Count and sums are cached until a refresh or a changed row empties them.
 */
#include "grid/GridModel.h"

#include "base/Money.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "grid/PackedCells.h"

#include <algorithm>
#include <iterator>
#include <limits>

// The lambda holds a reference, so this database must outlive the model.
GridModel::GridModel(Database& db, QObject* parent)
    : GridModel(DatabaseSource([&db]() -> Database& { return db; }), parent)
{
}

GridModel::GridModel(DatabaseSource connection, QObject* parent)
    : QAbstractTableModel(parent)
    , m_connection(std::move(connection))
{
}

Database& GridModel::db() const
{
    return m_connection();
}

// A busy or damaged file must not end the program from inside a paint or a scroll: the
// rows read so far stay, the list counts as read to its end and the window is told.
void GridModel::stopReading(const QString& message)
{
    // Both fields are set before the signal, so a slot called directly already sees a model that
    // asks for no more rows.
    m_exhausted = true;
    m_readError = message;
    emit readFailed(message);
}

QString GridModel::lastReadError() const
{
    return m_readError;
}

// Rows are packed for one particular set of columns, so new columns drop the rows, the sort and
// the source; setSource has to follow before anything is listed. The footer definition stays.
void GridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Numbers only the columns that are read. Visible, hidden, hidden with readHidden, visible
    // gives 0, -1, 1, 2; selectList must choose the same columns in the same order.
    m_cellOf.assign(m_columns.size(), -1);
    int next = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].visible || m_columns[i].readHidden)
            m_cellOf[i] = next++;
    }
    m_rows.clear();
    m_cells.clear();
    m_exhausted = true;
    m_sort.clear();
    m_hasSource = false;
    endResetModel();
}

const std::vector<GridColumn>& GridModel::columns() const
{
    return m_columns;
}

int GridModel::columnOf(const QString& field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The sums are indexed by column, so the cache is emptied at the current column count, as refresh
// does.
void GridModel::setFooter(std::vector<GridFooterCell> cells)
{
    m_footer = std::move(cells);
    m_sums.assign(m_columns.size(), std::nullopt);
}

void GridModel::setSource(const GridSource& source)
{
    m_source = source;
    m_hasSource = true;
    // Cleared before the refresh, because a remaining sort level would make it read the whole new
    // source instead of one page.
    m_sort.clear();
    refresh();
    emit sourceChanged();
}

const GridSource& GridModel::source() const
{
    return m_source;
}

// Rows are removed and inserted rather than reset, so that views keep their column layout.
void GridModel::refresh()
{
    // Must come before readPage, which starts after the greatest key still in m_rows.
    removeAllRows();
    m_total.reset();
    m_sums.assign(m_columns.size(), std::nullopt);
    m_readError.clear();
    // Without a source the list counts as read, so readPage returns no rows and runs no query.
    m_exhausted = !m_hasSource;
    std::vector<Row> rows;
    try {
        // One page is enough in key order, but a sort needs every row, since the last row read may
        // belong at the top.
        rows = readPage(m_sort.empty() ? kPageSize : -1);
    } catch (...) {
        // Listeners see an empty, finished list before the exception goes on. Left unfinished,
        // canFetchMore would let a view ask for the failing page again.
        m_exhausted = true;
        m_total = 0;
        emit rowsReloaded();
        throw;
    }
    appendRows(std::move(rows));
    if (!m_sort.empty()) {
        emit layoutAboutToBeChanged();
        applySort();
        emit layoutChanged();
    }
    emit rowsReloaded();
}

void GridModel::reloadRow(qint64 key)
{
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [key](const Row& row) { return row.key == key; });
    if (found == m_rows.end() || !m_hasSource)
        return;
    int row = int(found - m_rows.begin());
    Statement statement
        = db().prepare(QStringLiteral("select %1 from %2 where %3=?").arg(selectList(), m_source.from, m_source.key));
    int bound = 1;
    // Only the values of the from part are bound, because the source's condition is not in this
    // statement. With two such values the key becomes parameter 3.
    for (const QVariant& value : m_source.fromValues)
        statement.bind(bound++, value);
    statement.bind(bound, key);
    // Any cell of the row may have changed, so all sums are asked for again when next drawn.
    m_sums.assign(m_columns.size(), std::nullopt);
    if (!statement.next()) {
        beginRemoveRows({}, row, row);
        m_rows.erase(found);
        endRemoveRows();
        // The cached count still included the row that has just left.
        m_total.reset();
    } else {
        // The old cells stay in the blocks until the list is read again.
        found->cells = m_cells.keep(PackedCells::fromStatement(statement, 1, statement.columnCount() - 1));
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    emit rowsReloaded();
}

void GridModel::removeAllRows()
{
    // beginRemoveRows needs a real range; an empty list would give it 0 to -1.
    if (!m_rows.empty()) {
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }
    // Only after the rows are gone, because their cell views point into these blocks.
    m_cells.clear();
}

// Columns, footer and sort levels stay. With no source set, a later refresh lists nothing until
// setSource is called.
void GridModel::clear()
{
    removeAllRows();
    m_exhausted = true;
    m_hasSource = false;
    m_total = 0;
    emit rowsReloaded();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Each role that returns a cell's content goes through cell(), so a column's mask also applies to
// ValueRole. The two output roles differ only in telling the mask that the value is for output.
QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == ValueRole || role == Qt::EditRole)
        return cell(m_rows[index.row()], index.column());
    if (role == OutputValueRole)
        return cell(m_rows[index.row()], index.column(), true);
    if (role == OutputTextRole)
        return formatted(cell(m_rows[index.row()], index.column(), true), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(m_columns[index.column()].alignment | Qt::AlignVCenter);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    QString caption = m_columns[section].caption;
    // The level number appears only when there is more than one: a single sort shows " ▲", two
    // show " ▲1" and " ▼2".
    for (size_t level = 0; level < m_sort.size(); ++level) {
        if (m_sort[level].column != section)
            continue;
        caption += m_sort[level].ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
        if (m_sort.size() > 1)
            caption += QString::number(level + 1);
    }
    return caption;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_exhausted;
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_exhausted)
        return;
    try {
        // While a sort is set the whole list has been read and m_exhausted is true, so a page in
        // key order is never appended to sorted rows.
        appendRows(readPage(kPageSize));
    } catch (const DbError& error) {
        stopReading(error.message());
    }
}

void GridModel::fetchAll()
{
    // Whoever needs every row (printing, export) hears that the list is not whole.
    if (!m_readError.isEmpty())
        throw DbError(m_readError);
    if (m_exhausted)
        return;
    // If this throws, m_exhausted stays false and the caller decides: toggleSortLevel stops
    // reading, while another caller may simply try again.
    appendRows(readPage(-1));
}

void GridModel::appendRows(std::vector<Row> rows)
{
    if (rows.empty())
        return;
    int first = int(m_rows.size());
    // The last row is inclusive: 256 rows held and 256 new ones announce 256 to 511.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // With 256 rows held and a count of 100000, the other 99744 arrive in a vector with room for
    // 100000, so the held rows are put in front without reallocation and the vectors swap. A
    // second page with room for just 256 rows takes the other branch. The first rows of an empty
    // list are always swapped in.
    if (rows.capacity() >= m_rows.size() + rows.size()) {
        // The rest of a long list, read into a vector with room for the rows before it: one
        // vector of a hundred thousand rows at a time, not two.
        rows.insert(rows.begin(), m_rows.begin(), m_rows.end());
        m_rows.swap(rows);
    } else {
        std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
    }
    endInsertRows();
}

qint64 GridModel::rowKey(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].key : -1;
}

// Searches the rows held, then reads page after page until the key turns up. Each fetch either
// adds rows or sets m_exhausted, so the loop ends; a failed read also ends it with -1.
int GridModel::rowOfKey(qint64 key)
{
    for (;;) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].key == key)
                return int(i);
        }
        if (m_exhausted)
            return -1;
        fetchMore();
    }
}

QVariant GridModel::value(int row, const QString& field) const
{
    int column = columnOf(field);
    if (row < 0 || row >= int(m_rows.size()) || column < 0)
        return {};
    return cell(m_rows[row], column);
}

QString GridModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_columns.size()))
        return {};
    return formatted(cell(m_rows[row], column), column);
}

QString GridModel::formatted(const QVariant& value, int column) const
{
    // Amounts are whole units, converted for display only. A mask may have put a text in place of
    // the number; what toLongLong cannot read is shown unchanged, and a null amount stays empty
    // rather than becoming zero.
    if (m_columns[column].kind == GridValueKind::Money && !value.isNull()) {
        bool ok = false;
        qint64 units = value.toLongLong(&ok);
        if (ok)
            return Money::text(units, 2);
    }
    return value.toString();
}

void GridModel::rowShownAgain(int row)
{
    if (row >= 0 && row < int(m_rows.size()) && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

int GridModel::totalRowCount()
{
    if (!m_hasSource)
        return 0;
    // A list read to its end needs no query, and after a failed read the count is that of the rows
    // held.
    if (m_exhausted)
        return int(m_rows.size());
    if (!m_total) {
        // A source's own countQuery gets the same bindings as the built statement, so it must take
        // the from values first and the condition values after them. The cached result also lets
        // readPage reserve room for a full read.
        Statement count = prepareWithValues(m_source.countQuery.isEmpty()
                ? QStringLiteral("select count(*) from %1%2").arg(m_source.from, whereClause())
                : m_source.countQuery);
        m_total = count.next() ? int(count.integer(0)) : 0;
    }
    return *m_total;
}

QString GridModel::footerText(int column)
{
    if (column < 0 || column >= int(m_columns.size()))
        return {};
    for (const GridFooterCell& footer : m_footer) {
        if (footer.field.compare(m_columns[column].field, Qt::CaseInsensitive) != 0)
            continue;
        try {
            switch (footer.kind) {
            case GridFooterCell::Kind::Text:
                return footer.text;
            case GridFooterCell::Kind::Count:
                return QString::number(totalRowCount());
            case GridFooterCell::Kind::Sum: {
                // The sum of masked amounts would tell what they hide: it is masked, not read.
                if (m_columns[column].mask)
                    return m_columns[column].mask(-1, qint64(0), false).toString();
                qint64 sum = sumOf(footer.field);
                return footer.format ? footer.format(sum) : QString::number(sum);
            }
            }
        } catch (const DbError& error) {
            // Not asked again at the next paint: the count falls back to the rows read.
            m_total = int(m_rows.size());
            // All sums are filled in, not just the failed one, so later paints run no query until
            // refresh, setFooter or reloadRow empties the cache.
            m_sums.assign(m_columns.size(), 0);
            stopReading(error.message());
            return {};
        }
    }
    return {};
}

void GridModel::toggleSortLevel(int column)
{
    if (column < 0 || column >= int(m_columns.size()) || !m_columns[column].visible)
        return;
    // Sorting needs every row; when they cannot be read the list stays as it is.
    try {
        fetchAll();
    } catch (const DbError& error) {
        stopReading(error.message());
        return;
    }
    auto level
        = std::find_if(m_sort.begin(), m_sort.end(), [column](const SortLevel& l) { return l.column == column; });
    // A sorted column keeps its rank and only changes direction. Clicking A, B, A gives A
    // descending as level 1 and B ascending as level 2; single levels are not removed, clearSort
    // drops them all.
    if (level != m_sort.end())
        level->ascending = !level->ascending;
    else
        m_sort.push_back({ column, true });
    emit layoutAboutToBeChanged();
    applySort();
    emit layoutChanged();
    // All titles are redrawn, because a second level also adds a number to the first one's title.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void GridModel::clearSort()
{
    if (m_sort.empty())
        return;
    m_sort.clear();
    emit layoutAboutToBeChanged();
    // Pages arrive in key order, so sorting by key brings back the unsorted list without reading
    // it again.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

const std::vector<GridModel::SortLevel>& GridModel::sortLevels() const
{
    return m_sort;
}

// The key always comes first, so readPage and reloadRow find it in statement column 0 and the
// cells from column 1 on, in the order of m_cellOf.
QString GridModel::selectList() const
{
    QStringList parts { m_source.key };
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_cellOf[i] >= 0)
            parts << m_columns[i].field;
    }
    return parts.join(QStringLiteral(", "));
}

QString GridModel::whereClause() const
{
    return m_source.condition.trimmed().isEmpty() ? QString() : QStringLiteral(" where (%1)").arg(m_source.condition);
}

Statement GridModel::prepareWithValues(const QString& sql)
{
    Statement statement = db().prepare(sql);
    // Parameters count from 1 and follow their place in the SQL text: the from part stands before
    // the condition. readPage binds its own two after them.
    int index = 1;
    for (const QVariant& value : m_source.fromValues)
        statement.bind(index++, value);
    for (const QVariant& value : m_source.values)
        statement.bind(index++, value);
    return statement;
}

// Reads the rows after the greatest key read so far; a negative limit reads to the end.
std::vector<GridModel::Row> GridModel::readPage(int limit)
{
    std::vector<Row> rows;
    if (m_exhausted)
        return rows;
    // Reading everything: when the rows are counted already (the status bar's count) a hundred
    // thousand of them are not copied while the vector grows, and there is room for the rows
    // read before (appendRows).
    if (limit >= 0)
        rows.reserve(size_t(limit));
    else if (m_total)
        rows.reserve(size_t(std::max(*m_total, int(m_rows.size()))));
    // The parentheses keep a condition such as "a or b" whole when the key comparison is joined to
    // it with "and".
    QString where = m_source.condition.trimmed().isEmpty() ? QStringLiteral(" where ")
                                                           : QStringLiteral(" where (%1) and ").arg(m_source.condition);
    QString sql = QStringLiteral("select %1 from %2%3%4 > ? order by %4 limit ?")
                      .arg(selectList(), m_source.from, where, m_source.key);
    Statement statement = prepareWithValues(sql);
    int index = int(m_source.fromValues.size() + m_source.values.size()) + 1;
    // Takes the greatest key rather than the last row's, so the result does not depend on the
    // order of m_rows. An empty list starts from the smallest qint64.
    qint64 lastKey = std::numeric_limits<qint64>::min();
    for (const Row& row : m_rows)
        lastKey = std::max(lastKey, row.key);
    statement.bind(index++, lastKey);
    statement.bind(index, limit < 0 ? std::numeric_limits<qint64>::max() : qint64(limit));
    int read = 0;
    int cells = statement.columnCount() - 1;
    // Read to its end, a long list meets each of the engine's pages once: they are given back
    // as it goes rather than kept beside the rows.
    constexpr int kRowsPerRelease = 512;
    while (statement.next()) {
        // fromStatement reuses its buffer, so keep has to store the bytes before the next row is
        // packed.
        rows.push_back({ statement.integer(0), m_cells.keep(PackedCells::fromStatement(statement, 1, cells)) });
        if (++read % kRowsPerRelease == 0 && limit < 0)
            db().releaseCache();
    }
    // A short page proves the end: 100 rows for a limit of 256. Exactly 256 leaves the question
    // open, and the next page, coming back empty, settles it.
    if (limit < 0 || read < limit)
        m_exhausted = true;
    return rows;
}

namespace {

// Texts compare by code unit, so case matters and the locale does not. Among numbers a missing
// value comes first when ascending: null against 5 gives 0 - 1 = -1.
int compareCells(const QVariant& a, const QVariant& b, bool numeric)
{
    // A missing text sorts as the empty text it is shown as.
    if (!numeric)
        return a.toString().compare(b.toString());
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    double x = a.toDouble();
    double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

// Each sort column is unpacked once for all rows rather than at every comparison.
void GridModel::applySort()
{
    // Only reorders m_rows; the callers emit the layout signals around it.
    if (m_sort.empty())
        return;
    const size_t count = m_rows.size();
    std::vector<std::vector<QVariant>> keys(m_sort.size());
    std::vector<bool> numeric(m_sort.size());
    for (size_t level = 0; level < m_sort.size(); ++level) {
        const GridColumn& column = m_columns[m_sort[level].column];
        numeric[level] = column.numeric || column.kind == GridValueKind::Number || column.kind == GridValueKind::Money;
        keys[level].reserve(count);
        // Uses the cell as masked for the screen, so a masked column sorts by what its mask
        // returns, not by the stored value.
        for (const Row& row : m_rows)
            keys[level].push_back(cell(row, m_sort[level].column));
    }
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    // Row indices are sorted, not rows, so the unpacked keys stay in step. Equal cells pass to the
    // next level and finally to the row key, which keeps ascending order even under a descending
    // column.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t level = 0; level < m_sort.size(); ++level) {
            int result = compareCells(keys[level][a], keys[level][b], numeric[level]);
            if (result != 0)
                return m_sort[level].ascending ? result < 0 : result > 0;
        }
        return m_rows[a].key < m_rows[b].key;
    });
    std::vector<Row> sorted;
    sorted.reserve(count);
    // An order of 2, 0, 1 puts the old third row first. A row is just a key and a view, so its
    // packed bytes stay where they are.
    for (size_t index : order)
        sorted.push_back(std::move(m_rows[index]));
    m_rows.swap(sorted);
}

QVariant GridModel::cell(const Row& row, int column, bool output) const
{
    // A column that was not read has index -1 and yields a null value, which its mask, if it has
    // one, still receives.
    int index = m_cellOf[column];
    QVariant value = index >= 0 ? PackedCells::at(row.cells, index) : QVariant();
    const GridColumn& described = m_columns[column];
    return described.mask ? described.mask(row.key, value, output) : value;
}

// Adds up the whole source in the database, not only the rows read so far. The name enters the SQL
// text only after columnOf has matched it to a column.
qint64 GridModel::sumOf(const QString& field)
{
    int column = columnOf(field);
    if (column < 0 || !m_hasSource)
        return 0;
    if (!m_sums[column]) {
        Statement statement = prepareWithValues(
            QStringLiteral("select coalesce(sum(%1), 0) from %2%3").arg(field, m_source.from, whereClause()));
        m_sums[column] = statement.next() ? statement.integer(0) : 0;
    }
    return *m_sums[column];
}
