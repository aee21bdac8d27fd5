#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Database;
class FieldCaptions;

// One category under the root of the main window's tree.
struct TreeCategory {
    QString column; // baseinfo column it filters
    QString caption; // caption in force; the department category's carries the marker blank
    bool department = false;
    QStringList values; // children of the other categories
};

struct DepartmentNode {
    QString name;
    bool hasChildren = false;
};

// What the navigation tree shows, read from the reference lists and the department tree.
// Department texts carry one trailing blank as marker; callers trim it before use.
class NavigationTree {
public:
    static const QString kDepartmentMarker;

    // The categories in tree order; throws DbError.
    static std::vector<TreeCategory> categories(Database& db, const FieldCaptions& captions);
    static std::vector<DepartmentNode> topDepartments(Database& db);
    // The children of a department node at `depth` (2 = top level). Below the top level the
    // department is found by "parent/name" in department_bak.
    static std::vector<DepartmentNode> childDepartments(
        Database& db, int depth, const QString& parentName, const QString& name);
};
