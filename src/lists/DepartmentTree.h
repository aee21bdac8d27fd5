#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// One row of department_set.
struct Department {
    qint64 id = 0;
    qint64 pid = 0; // 0 for a top-level department
    QString name;
    QString key; // department_bak: parent name, "/", own name
    bool hasChild = false;
};

// How an add, rename or delete ended. Only Done wrote anything.
enum class DepartmentOutcome {
    Done,
    EmptyName,
    NameHasQuote,
    Duplicate,
    HasChildren,
};

struct DepartmentResult {
    DepartmentOutcome outcome = DepartmentOutcome::Done;
    Department department; // the row as stored after an add or a rename
};

// The department tree kept in department_set. Rows are addressed by id; a row's key names
// only its immediate parent, so keys must stay unique for the tree to stay unambiguous.
// Records keep their department as path text: nothing here touches baseinfo.
class DepartmentTree {
public:
    explicit DepartmentTree(Database& db);

    // The caption of the tree's root, which is no row; top-level keys begin with it.
    static QString rootCaption();
    // The deepest level whose path a pick hands back.
    static constexpr int kDeepestPathLevel = 8;
    // "a/b/c" from the names of the levels 1 down to the picked one; empty when deeper
    // than kDeepestPathLevel.
    static QString pathOf(const QStringList& namesFromTop);

    int count();
    std::optional<Department> find(qint64 id);
    // The children of a row in id order; parentId 0 gives the top level.
    QList<Department> children(qint64 parentId);
    bool hasChildren(qint64 id);

    // Adds a child of parentId (0: a top-level department). The name is trimmed first.
    DepartmentResult add(qint64 parentId, const QString& name);
    // Renames a row and re-keys its direct children.
    DepartmentResult rename(qint64 id, const QString& name);
    // Deletes a row without children and keeps its parent's haschild right.
    DepartmentResult remove(qint64 id);

private:
    Department require(qint64 id);
    QString parentName(const Department& row);
    int countWhere(const QString& condition, const QVariant& value);
    bool childKeysTaken(qint64 id, const QString& newName);

    Database& m_db;
};
