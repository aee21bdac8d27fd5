/*
 * Shows the departments as a tree below a fixed root node, and either edits them or hands back the
 * path of a picked one. Top-level rows are read at start; deeper levels are read when a node is
 * expanded, using the database id kept in the node's item data. The command handlers change the
 * database first, directly or through the name dialog, and then patch the view without reloading
 * the tree. Whether a caller was given decides which commands are enabled.
 */
#include "lists/ui/TfrmDepartSet.h"

#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "lists/ui/Tfrmbm_set_add.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding a department's database id. The root node has no value here, so idOf
// gives 0 for it.
constexpr int kIdRole = Qt::UserRole + 1;

// Puts two pixmaps in one icon: the view paints a selected row in Selected mode, so the open
// folder appears without any code that follows the selection.
QIcon nodeIcon(QStyle::StandardPixmap normal)
{
    QStyle* style = QApplication::style();
    QIcon icon;
    icon.addPixmap(style->standardPixmap(normal), QIcon::Normal);
    icon.addPixmap(style->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    return icon;
}

} // namespace

TfrmDepartSet::TfrmDepartSet(Database& db, std::optional<DeptPickCaller> caller, QWidget* parent)
    : QDialog(parent)
    , m_tree(db)
    , m_caller(caller)
    , m_view(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("TfrmDepartSet"));
    setWindowTitle(QStringLiteral("部门类型设置"));
    buildUi();
    resize(360, 480);
    loadTree();
}

// Empty until selectClick stores a path that is not blank. An accepted dialog can therefore still
// return nothing, and the caller has to test the optional.
std::optional<QString> TfrmDepartSet::pickedPath() const
{
    return m_picked;
}

QAction* TfrmDepartSet::addAction(const char* name, const QString& text, void (TfrmDepartSet::*slot)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TfrmDepartSet::buildUi()
{
    bool picking = m_caller.has_value();
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The order matters: the icons below are matched to these actions by index.
    QList<QAction*> editing = {
        addAction("AddBtn", QStringLiteral("新增(&N)"), &TfrmDepartSet::addClick),
        addAction("EditBtn", QStringLiteral("修改(&M)"), &TfrmDepartSet::modifyClick),
        addAction("DelBtn", QStringLiteral("删除(&D)"), &TfrmDepartSet::deleteClick),
    };
    QAction* select = addAction("SelectBtn", QStringLiteral("选择(&S)"), &TfrmDepartSet::selectClick);
    auto* close = new QAction(QStringLiteral("关闭(&X)"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    connect(close, &QAction::triggered, this, &QDialog::close);
    // One entry for each action in `editing`, in the same order. An action added there needs an
    // icon here, or the loop reads past the end of the array.
    const QStyle::StandardPixmap icons[]
        = { QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon };
    for (int i = 0; i < editing.size(); ++i)
        editing[i]->setIcon(style()->standardIcon(icons[i]));
    select->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    bar->addActions(editing);
    bar->addAction(select);
    bar->addAction(close);
    select->setEnabled(picking);

    // The pop-up menu runs the same commands as the first three buttons.
    QList<QAction*> popup = {
        addAction("AddMenu", QStringLiteral("新增部门"), &TfrmDepartSet::addClick),
        addAction("EditMenu", QStringLiteral("修改部门"), &TfrmDepartSet::modifyClick),
        addAction("DelMenu", QStringLiteral("删除部门"), &TfrmDepartSet::deleteClick),
    };
    // The menu entries are separate QAction objects, so disabling the buttons alone would leave
    // editing open through the context menu while picking.
    for (QAction* action : editing + popup)
        action->setEnabled(!picking);

    m_view->setObjectName(QStringLiteral("TreeView1"));
    AccessibleNames::nameList(m_view, QStringLiteral("部门"));
    m_view->setHeaderHidden(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy Qt builds the context menu from the view's own action list, so no menu code
    // is needed.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_view->addActions(popup);
    // The signal comes from setExpanded as well as from a user's click; addClick depends on that
    // to get a closed node filled.
    connect(m_view, &QTreeWidget::itemExpanded, this, &TfrmDepartSet::loadChildren);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
}

// Clearing the view deletes the old root item too, so m_root must be replaced at once. If the read
// fails, the root stays, and selectedNode still has something to return.
void TfrmDepartSet::loadTree()
{
    BusyCursor busy;
    m_view->clear();
    m_root = new QTreeWidgetItem(m_view, { DepartmentTree::rootCaption() });
    m_root->setIcon(0, nodeIcon(QStyle::SP_DriveHDIcon));
    try {
        for (const Department& row : m_tree.children(0))
            addNode(m_root, row);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    // Expanding the root also raises itemExpanded, but loadChildren ignores the root, so the rows
    // just added stay.
    if (m_root->childCount() > 0) {
        m_view->setCurrentItem(m_root);
        m_root->setExpanded(true);
    }
}

QTreeWidgetItem* TfrmDepartSet::addNode(QTreeWidgetItem* parent, const Department& row)
{
    auto* item = new QTreeWidgetItem(parent, { row.name });
    item->setData(0, kIdRole, row.id);
    item->setIcon(0, nodeIcon(QStyle::SP_DirClosedIcon));
    // Children are read when the node is opened; haschild shows that there are some.
    item->setChildIndicatorPolicy(
        row.hasChild ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

// Runs at each expansion, so reopening a node reads its children afresh. The replaced items are
// new and closed, whatever was open below them before.
void TfrmDepartSet::loadChildren(QTreeWidgetItem* item)
{
    if (isRoot(item))
        return;
    BusyCursor busy;
    try {
        // The query comes before the old children are removed: if it throws, the node keeps the
        // children it had.
        QList<Department> rows = m_tree.children(idOf(item));
        qDeleteAll(item->takeChildren());
        for (const Department& row : rows)
            addNode(item, row);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

// Falls back to the root when nothing is current, so the handlers need no null check.
QTreeWidgetItem* TfrmDepartSet::selectedNode() const
{
    QTreeWidgetItem* item = m_view->currentItem();
    return item ? item : m_root;
}

bool TfrmDepartSet::isRoot(const QTreeWidgetItem* item) const
{
    return item == m_root;
}

// Counts the ancestors: the root is 0, a top-level department 1, its children 2. The name dialog
// relies on this numbering for its messages.
int TfrmDepartSet::levelOf(const QTreeWidgetItem* item)
{
    int level = 0;
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        ++level;
    return level;
}

qint64 TfrmDepartSet::idOf(const QTreeWidgetItem* item)
{
    return item->data(0, kIdRole).toLongLong();
}

// Also returns true when the count can't be read, after showing that error. Callers simply stop on
// true, since the user has been told either way.
bool TfrmDepartSet::tableIsEmpty(const QString& text)
{
    try {
        if (m_tree.count() > 0)
            return false;
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return true;
    }
    Messages::information(this, text);
    return true;
}

// The selected node becomes the parent of the new department. The view update differs by its
// state: the root already holds its rows, so the new one is appended even when it is closed, while
// another closed node is only expanded, because loadChildren would replace a row appended by hand.
void TfrmDepartSet::addClick()
{
    QTreeWidgetItem* parent = selectedNode();
    int level = levelOf(parent);
    Tfrmbm_set_add::Request request;
    request.mode = Tfrmbm_set_add::Mode::Add;
    request.targetId = isRoot(parent) ? 0 : idOf(parent);
    request.level = level;
    request.parentName = parent->text(0);
    // With B selected below top-level A, the key is "A/B". For the root or a top-level node it
    // stays empty.
    if (level > 1)
        request.nodeKey = parent->parent()->text(0) + QLatin1Char('/') + parent->text(0);
    Tfrmbm_set_add dialog(m_tree, request, this);
    if (DialogRunner::run(dialog) != QDialog::Accepted)
        return;
    // Opening a closed node reads its children, the new one among them.
    if (parent->isExpanded())
        addNode(parent, dialog.saved());
    else if (isRoot(parent))
        addNode(parent, dialog.saved())->parent()->setExpanded(true);
    else
        parent->setExpanded(true);
}

void TfrmDepartSet::modifyClick()
{
    // Tested before the root check, so an empty table gives the "nothing to modify" text and not
    // the one about the fixed root.
    if (tableIsEmpty(QStringLiteral("没有要修改的部门类型数据！")))
        return;
    QTreeWidgetItem* node = selectedNode();
    if (isRoot(node)) {
        Messages::error(this, QStringLiteral("【部门列表】为系统默认，不能被修改！"));
        return;
    }
    int level = levelOf(node);
    Tfrmbm_set_add::Request request;
    request.mode = Tfrmbm_set_add::Mode::Modify;
    request.targetId = idOf(node);
    request.level = level;
    request.parentName = node->parent()->text(0);
    request.oldName = node->text(0);
    request.nodeKey = level == 1 ? node->text(0) : node->parent()->text(0) + QLatin1Char('/') + node->text(0);
    Tfrmbm_set_add dialog(m_tree, request, this);
    // Shows the name the dialog reports as stored, which need not be the text as typed.
    if (DialogRunner::run(dialog) == QDialog::Accepted)
        node->setText(0, dialog.saved().name);
}

void TfrmDepartSet::deleteClick()
{
    if (tableIsEmpty(QStringLiteral("没有要删除的部门类型数据！")))
        return;
    QTreeWidgetItem* node = selectedNode();
    if (isRoot(node)) {
        Messages::error(this, QStringLiteral("【部门列表】为系统默认，不能被删除！"));
        return;
    }
    const QString hasChildren = QStringLiteral("准备删除的部门分类下还有子类，不能被删除！");
    // A node that was never opened has no child items even if the database has rows below it. Its
    // indicator policy, set from hasChild in addNode, covers that case.
    if (node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
        Messages::error(this, hasChildren);
        return;
    }
    QString question = QStringLiteral("确实要删除部门类型【") + node->text(0) + QStringLiteral("】吗？");
    if (!Messages::question(this, question))
        return;
    // The error text is kept until the inner block has ended, so that the busy cursor's scope is
    // over before a message box opens.
    DepartmentResult result;
    QString failure;
    {
        BusyCursor busy;
        try {
            result = m_tree.remove(idOf(node));
        } catch (const DbError& error) {
            failure = error.message();
        }
    }
    if (!failure.isEmpty()) {
        Messages::error(this, failure);
        return;
    }
    // The check on the view can be out of date, for example when a child was added elsewhere after
    // this level was read, so the outcome of the removal is tested as well.
    if (result.outcome == DepartmentOutcome::HasChildren) {
        Messages::error(this, hasChildren);
        return;
    }
    // The parent must be fetched before the node is deleted. Deleting an item also takes it out of
    // its parent, so childCount is already correct afterwards.
    QTreeWidgetItem* parent = node->parent();
    delete node;
    // Without this, a parent that lost its last child would keep ShowIndicator, and the check
    // above would refuse to delete it.
    if (!isRoot(parent) && parent->childCount() == 0)
        parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TfrmDepartSet::selectClick()
{
    if (tableIsEmpty(QStringLiteral("没有要选择的部门类型数据！")))
        return;
    QTreeWidgetItem* node = selectedNode();
    if (isRoot(node)) {
        Messages::error(this, QStringLiteral("【部门列表】为系统默认，不能被选择！"));
        return;
    }
    // Climbs from the node to the root and prepends, so C below B below A gives A, B, C. The
    // root's caption is left out.
    QStringList names;
    for (QTreeWidgetItem* up = node; up && !isRoot(up); up = up->parent())
        names.prepend(up->text(0));
    QString path = DepartmentTree::pathOf(names);
    if (!path.trimmed().isEmpty())
        m_picked = path;
    accept();
}
