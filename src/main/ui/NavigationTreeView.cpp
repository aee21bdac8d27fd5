/*
 * Shows the navigation tree and turns the chosen node into a StaffFilter, sent out by
 * filterChosen. build creates the root, the categories, their values and the top departments;
 * deeper departments are read from the database when their parent is expanded. A node's meaning
 * follows from its depth: 0 is the root, 1 a category, 2 a value or top department, 3 and more a
 * sub-department. The connection source given to build is kept for the later loading, so build
 * must run first.
 */
#include "main/ui/NavigationTreeView.h"

#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/NavigationTree.h"
#include "records/FieldCaptions.h"

#include <QApplication>
#include <QStyle>

namespace {

// Category nodes store their database column under this role; filterFor reads it back from the
// parent of a value.
const int kColumnRole = Qt::UserRole + 1;

QIcon categoryIcon(int index)
{
    static const QStyle::StandardPixmap icons[] = {
        QStyle::SP_DirIcon,
        QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogListView,
        QStyle::SP_FileDialogInfoView,
        QStyle::SP_FileDialogContentsView,
        QStyle::SP_DriveHDIcon,
        QStyle::SP_DialogApplyButton,
        QStyle::SP_DialogYesButton,
        QStyle::SP_ComputerIcon,
        QStyle::SP_DirHomeIcon,
        QStyle::SP_FileIcon,
    };
    // The modulo reuses icons when there are more categories than icons: with 11 icons, index 11
    // gets the first again.
    return QApplication::style()->standardIcon(icons[index % std::size(icons)]);
}

// The marker at the end of the label is what tells a department from an ordinary value at the same
// depth.
bool isDepartmentText(const QString& text)
{
    return text.endsWith(NavigationTree::kDepartmentMarker);
}

} // namespace

NavigationTreeView::NavigationTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setToolTip(QStringLiteral("鼠标左健拖动导航栏右边框调整宽度\r\r鼠标右键功能项保存左侧导航栏宽度"));
    connect(this, &QTreeWidget::itemExpanded, this, &NavigationTreeView::loadChildren);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { chooseCurrent(); });
}

void NavigationTreeView::build(const DatabaseSource& connection, const QString& title)
{
    m_connection = connection;
    // While this is set, chooseCurrent and loadChildren do nothing. Otherwise clearing the tree,
    // selecting the first category and expanding nodes below would send filters and start loading
    // from a half-built tree.
    m_building = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    clear();
    try {
        Database& db = m_connection();
        auto* root = new QTreeWidgetItem(this, { title });
        root->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DesktopIcon));
        std::vector<TreeCategory> categories = NavigationTree::categories(db, FieldCaptions::load(db));
        for (int i = 0; i < int(categories.size()); ++i) {
            const TreeCategory& category = categories[i];
            auto* node = new QTreeWidgetItem(root, { category.caption });
            node->setData(0, kColumnRole, category.column);
            node->setIcon(0, categoryIcon(i));
            if (category.department) {
                for (const DepartmentNode& department : NavigationTree::topDepartments(db))
                    addDepartment(node, department.name, department.hasChildren)->setIcon(0, categoryIcon(i));
            }
            for (const QString& value : category.values)
                (new QTreeWidgetItem(node, { value }))->setIcon(0, categoryIcon(i));
        }
        root->setExpanded(true);
        if (root->childCount() > 0) {
            setCurrentItem(root->child(0));
            root->child(0)->setExpanded(true);
        }
    } catch (...) {
        // Undoes the cursor, the update lock and the building flag before the error goes to the
        // caller; without this the tree would stay frozen and deaf to clicks.
        setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        m_building = false;
        throw;
    }
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    m_building = false;
}

QTreeWidgetItem* NavigationTreeView::addDepartment(QTreeWidgetItem* parent, const QString& name, bool hasChildren)
{
    auto* item = new QTreeWidgetItem(parent, { name + NavigationTree::kDepartmentMarker });
    // With ShowIndicator the expand arrow appears although no children are loaded yet. Opening it
    // triggers loadChildren.
    item->setChildIndicatorPolicy(
        hasChildren ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

// Counts the ancestors, so the root gives 0; a null item also gives 0.
int NavigationTreeView::depthOf(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
        ++depth;
    return depth;
}

// The root, a category and a null item all mean the whole staff. A value such as one under column
// X at depth 2 filters by that column, unless the column is Department, which has its own filter.
StaffFilter NavigationTreeView::filterFor(const QTreeWidgetItem* item)
{
    int depth = depthOf(item);
    if (!item || depth <= 1)
        return StaffFilter::all();
    QString name = item->text(0).trimmed();
    // From depth 3 on, the direct parent's label is passed along with the item's own; higher
    // ancestors are not.
    if (depth >= 3)
        return StaffFilter::subDepartment(item->parent()->text(0).trimmed(), name);
    QString column = item->parent()->data(0, kColumnRole).toString();
    if (column == QLatin1String("Department"))
        return StaffFilter::departmentContains(name);
    return StaffFilter::category(column, name);
}

void NavigationTreeView::chooseCurrent()
{
    if (!m_building && currentItem())
        emit filterChosen(filterFor(currentItem()));
}

void NavigationTreeView::loadChildren(QTreeWidgetItem* item)
{
    int depth = depthOf(item);
    // Root, categories and plain values have nothing to load.
    if (!m_connection || m_building || depth < 2 || !isDepartmentText(item->text(0)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    QString error;
    try {
        QString parentName = item->parent() ? item->parent()->text(0).trimmed() : QString();
        // The query runs before the old children are removed, so if it fails they stay in place.
        std::vector<DepartmentNode> children
            = NavigationTree::childDepartments(m_connection(), depth, parentName, item->text(0).trimmed());
        // Children are read anew at each expansion; removing the old ones first prevents
        // duplicates.
        qDeleteAll(item->takeChildren());
        for (const DepartmentNode& child : children)
            addDepartment(item, child.name, child.hasChildren)->setIcon(0, item->icon(0));
    } catch (const DbError& failure) {
        // The error is only noted here, so that the message box opens after the wait cursor and
        // the update lock are gone.
        error = failure.message();
    }
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        Messages::error(this, error);
}

// Follows the texts down from the top level, one level per text, taking the first child whose
// trimmed label is equal. An empty list or a missing step gives null. Departments that have not
// been expanded yet are not found, because nothing is loaded here.
QTreeWidgetItem* NavigationTreeView::findPath(const QStringList& texts) const
{
    QTreeWidgetItem* item = nullptr;
    for (const QString& text : texts) {
        QTreeWidgetItem* found = nullptr;
        int count = item ? item->childCount() : topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* child = item ? item->child(i) : topLevelItem(i);
            if (child->text(0).trimmed() == text)
                found = child;
        }
        if (!found)
            return nullptr;
        item = found;
    }
    return item;
}
