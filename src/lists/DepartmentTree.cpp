/*
 * Reads and edits the department tree stored as rows of department_set, each linked to its parent
 * by pid. The three edits share one shape: open a ChangeScope and a transaction, check against the
 * current rows, then write and commit only when the checks pass. A refusal comes back as an
 * outcome, while a row that has vanished raises DbError. Two columns are derived and kept in step
 * by these edits: department_bak from the parent's and the row's own name, and haschild from the
 * presence of child rows.
 */
#include "lists/DepartmentTree.h"

#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

namespace {

// readRow picks these columns by position, so the two must change together. The trailing space
// lets a where clause follow directly.
const QString kColumns = QStringLiteral("select id, pid, department, department_bak, haschild from department_set ");

Department readRow(const Statement& row)
{
    return { row.integer(0), row.integer(1), row.text(2), row.text(3), row.integer(4) != 0 };
}

// Uses the immediate parent only: parent "A" and name "x" give "A/x", whatever lies above A.
QString keyOf(const QString& parent, const QString& name)
{
    return parent + QLatin1Char('/') + name;
}

// An empty result means the name may be used. Callers pass the trimmed name, so one made of spaces
// counts as empty.
std::optional<DepartmentOutcome> checkName(const QString& name)
{
    if (name.isEmpty())
        return DepartmentOutcome::EmptyName;
    if (containsQuote(name))
        return DepartmentOutcome::NameHasQuote;
    return std::nullopt;
}

} // namespace

DepartmentTree::DepartmentTree(Database& db)
    : m_db(db)
{
}

QString DepartmentTree::rootCaption()
{
    return QStringLiteral("部门列表");
}

QString DepartmentTree::pathOf(const QStringList& namesFromTop)
{
    // Eight names are joined; nine give an empty string, as does an empty list.
    if (namesFromTop.size() > kDeepestPathLevel)
        return {};
    return namesFromTop.join(QLatin1Char('/'));
}

int DepartmentTree::count()
{
    return m_db.scalar(QStringLiteral("select count(*) from department_set")).toInt();
}

std::optional<Department> DepartmentTree::find(qint64 id)
{
    Statement row = m_db.prepare(kColumns + QStringLiteral("where id=?"));
    row.bind(1, id);
    if (!row.next())
        return std::nullopt;
    return readRow(row);
}

QList<Department> DepartmentTree::children(qint64 parentId)
{
    QList<Department> result;
    Statement rows = m_db.prepare(kColumns + QStringLiteral("where pid=? order by id"));
    rows.bind(1, parentId);
    while (rows.next())
        result.append(readRow(rows));
    return result;
}

// Either the stored flag or a real child row is enough. The flag is tested first, so the count
// runs only when it is clear; an id without a row gives false.
bool DepartmentTree::hasChildren(qint64 id)
{
    std::optional<Department> row = find(id);
    return row && (row->hasChild || countWhere(QStringLiteral("pid=?"), id) > 0);
}

// For steps that cannot go on without the row. The throw leaves add, rename or remove before its
// first write.
Department DepartmentTree::require(qint64 id)
{
    std::optional<Department> row = find(id);
    if (!row)
        throw DbError(QStringLiteral("该部门已经不存在，请关闭窗口后重新打开。"));
    return *row;
}

QString DepartmentTree::parentName(const Department& row)
{
    return row.pid == 0 ? rootCaption() : require(row.pid).name;
}

// The condition becomes part of the SQL text, so it has to hold exactly one placeholder, for the
// bound value.
int DepartmentTree::countWhere(const QString& condition, const QVariant& value)
{
    return m_db.scalar(QStringLiteral("select count(*) from department_set where ") + condition, { value }).toInt();
}

// Works out the keys the children of id would get under newName and looks for rows that already
// have one. Renaming A, with a child x, to B asks whether "B/x" exists.
bool DepartmentTree::childKeysTaken(qint64 id, const QString& newName)
{
    QVariant taken = m_db.scalar(QStringLiteral("select count(*) from department_set child "
                                                "join department_set other "
                                                "on other.department_bak = ? || '/' || child.department "
                                                "where child.pid=?"),
        { newName, id });
    return taken.toInt() > 0;
}

DepartmentResult DepartmentTree::add(qint64 parentId, const QString& name)
{
    ChangeScope changeScope(m_db, ChangeKind::Departments);
    QString value = name.trimmed();
    if (auto refused = checkName(value))
        return { *refused, {} };
    Transaction transaction(m_db);
    QString parent = parentId == 0 ? rootCaption() : require(parentId).name;
    QString key = keyOf(parent, value);
    // A top-level name must differ from the names at every level. A child only needs a free key,
    // so "A/x" and "B/x" can stand side by side.
    bool taken = parentId == 0 ? countWhere(QStringLiteral("department=?"), value) > 0
                               : countWhere(QStringLiteral("department_bak=?"), key) > 0;
    if (taken)
        return { DepartmentOutcome::Duplicate, {} };
    // Ids 1, 2 and 5 give 6 and an empty table gives 1, so 0 stays free to mean the top level.
    qint64 id = m_db.scalar(QStringLiteral("select coalesce(max(id), 0) + 1 from department_set")).toLongLong();
    m_db.execute(QStringLiteral("insert into department_set (id, pid, department, department_bak, haschild) "
                                "values (?, ?, ?, ?, 0)"),
        { id, parentId, value, key });
    if (parentId != 0)
        m_db.execute(QStringLiteral("update department_set set haschild=1 where id=?"), { parentId });
    transaction.commit();
    return { DepartmentOutcome::Done, { id, parentId, value, key, false } };
}

DepartmentResult DepartmentTree::rename(qint64 id, const QString& name)
{
    ChangeScope changeScope(m_db, ChangeKind::Departments);
    QString value = name.trimmed();
    if (auto refused = checkName(value))
        return { *refused, {} };
    Transaction transaction(m_db);
    Department row = require(id);
    // Has to come before the duplicate checks, which would otherwise find the row itself under its
    // unchanged name.
    if (row.name == value)
        return { DepartmentOutcome::Done, row };
    QString key = keyOf(parentName(row), value);
    // A top-level name is checked over the whole table, as when adding one.
    bool taken = row.pid == 0 ? countWhere(QStringLiteral("department=?"), value) > 0
                              : countWhere(QStringLiteral("department_bak=?"), key) > 0;
    // A child whose new key another row already has could no longer be told apart from it.
    if (taken || childKeysTaken(id, value))
        return { DepartmentOutcome::Duplicate, {} };
    // Only direct children carry this row's name in their keys; grandchildren name their own
    // parent and keep theirs.
    m_db.execute(
        QStringLiteral("update department_set set department_bak = ? || '/' || department where pid=?"), { value, id });
    m_db.execute(
        QStringLiteral("update department_set set department=?, department_bak=? where id=?"), { value, key, id });
    transaction.commit();
    row.name = value;
    row.key = key;
    return { DepartmentOutcome::Done, row };
}

DepartmentResult DepartmentTree::remove(qint64 id)
{
    ChangeScope changeScope(m_db, ChangeKind::Departments);
    Transaction transaction(m_db);
    Department row = require(id);
    if (hasChildren(id))
        return { DepartmentOutcome::HasChildren, row };
    m_db.execute(QStringLiteral("delete from department_set where id=?"), { id });
    // Counted after the delete, so zero means the last child has gone and the parent's flag can be
    // cleared.
    if (row.pid != 0 && countWhere(QStringLiteral("pid=?"), row.pid) == 0)
        m_db.execute(QStringLiteral("update department_set set haschild=0 where id=?"), { row.pid });
    transaction.commit();
    return { DepartmentOutcome::Done, row };
}
