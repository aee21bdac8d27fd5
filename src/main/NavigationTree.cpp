/*
 * Reads the contents of the navigation tree from the database. categories returns the categories
 * with the values of the non-department ones already filled in; departments are fetched one level
 * at a time through topDepartments and childDepartments, which share departmentsUnder. Nothing is
 * cached, so each call sees the tables as they are then.
 */
#include "main/NavigationTree.h"

#include "db/Database.h"
#include "records/FieldCaptions.h"

#include <QVariant>

const QString NavigationTree::kDepartmentMarker = QStringLiteral(" ");

namespace {

struct CategoryDef {
    const char* column;
    const char* table; // reference list, or nullptr for fixed values
    const char* valueColumn;
};

// The array order is the tree order. An entry with a null table needs its own branch in
// categories, because the fallback there passes the table name to listValues.
const CategoryDef kCategories[] = {
    { "Department", nullptr, nullptr },
    { "Business", "business_set", "business" },
    { "WorkType", "worktype_set", "worktype" },
    { "Technical", "technical_set", "technical" },
    { "Literacy", "literacy_set", "literacy" },
    { "Specialty", "specialty_set", "specialty" },
    { "Polity", "polity_set", "polity" },
    { "Marriage", "marriage_set", "hyzk" },
    { "Nation", "nation_set", "nation" },
    { "Hkgk", nullptr, nullptr },
    { "Sex", nullptr, nullptr },
};

QStringList listValues(Database& db, const CategoryDef& def)
{
    QStringList values;
    // Table and column names cannot be bound as parameters, so they are inserted into the text;
    // they come from the constants above, not from data.
    Statement rows = db.prepare(
        QStringLiteral("select %1 from %2 order by id").arg(QLatin1String(def.valueColumn), QLatin1String(def.table)));
    while (rows.next())
        values << rows.text(0);
    return values;
}

std::vector<DepartmentNode> departmentsUnder(Database& db, qint64 parentId)
{
    std::vector<DepartmentNode> nodes;
    Statement rows
        = db.prepare(QStringLiteral("select department, haschild from department_set where pid=? order by id"));
    rows.bind(1, parentId);
    // hasChildren repeats the stored haschild flag; no child rows are counted.
    while (rows.next())
        nodes.push_back({ rows.text(0), rows.integer(1) == 1 });
    return nodes;
}

} // namespace

std::vector<TreeCategory> NavigationTree::categories(Database& db, const FieldCaptions& captions)
{
    std::vector<TreeCategory> result;
    for (const CategoryDef& def : kCategories) {
        TreeCategory category;
        category.column = QLatin1String(def.column);
        category.caption = captions.caption(category.column);
        if (category.column == QLatin1String("Department")) {
            category.department = true;
            category.caption += kDepartmentMarker;
        } else if (category.column == QLatin1String("Hkgk")) {
            category.values = { QStringLiteral("是"), QStringLiteral("否") };
        } else if (category.column == QLatin1String("Sex")) {
            // Replaces the caption looked up above, so a custom name for this field has no effect
            // in the tree.
            category.caption = QStringLiteral("性别");
            category.values = { QStringLiteral("男"), QStringLiteral("女") };
        } else {
            category.values = listValues(db, def);
        }
        result.push_back(category);
    }
    return result;
}

std::vector<DepartmentNode> NavigationTree::topDepartments(Database& db)
{
    return departmentsUnder(db, 0);
}

std::vector<DepartmentNode> NavigationTree::childDepartments(
    Database& db, int depth, const QString& parentName, const QString& name)
{
    // Trimming removes the marker blank before the lookup. At depth 3, parent "A " and name "B "
    // search department_bak for "A/B"; at depth 2 the name alone is searched among rows with pid
    // 0. If several rows match, the lowest id comes first.
    QVariant id = depth <= 2
        ? db.scalar(QStringLiteral("select id from department_set where department=? and pid=0 order by id"),
            { name.trimmed() })
        : db.scalar(QStringLiteral("select id from department_set where department_bak=? order by id"),
            { parentName.trimmed() + QLatin1Char('/') + name.trimmed() });
    // An unknown department must stop here: its id would convert to 0, and the query for pid 0
    // would return the top-level departments as its children.
    if (!id.isValid() || id.isNull())
        return {};
    return departmentsUnder(db, id.toLongLong());
}
