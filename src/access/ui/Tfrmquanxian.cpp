/*
 * Shows the rights of one operator as a tree of check boxes and saves them when they are granted.
 * buildTree makes the tree once from RightCatalogue and keeps the right items in m_rightItems;
 * their order there links the boxes to the bool vectors of OperatorRights. Choosing a row in the
 * operator list makes showRights load that operator's flags into the boxes. grant goes the other
 * way: tickedRights collects the boxes and save stores them. Ticks not yet granted are lost when
 * another operator's rights are loaded.
 */
#include "access/ui/Tfrmquanxian.h"

#include "access/OperatorAccounts.h"
#include "access/OperatorRights.h"
#include "base/RightCatalogue.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The layout makes content a child of the box, so the box owns it from then on, whatever parent it
// was created with.
QGroupBox* framed(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

Tfrmquanxian::Tfrmquanxian(QWidget* parent)
    : QDialog(parent)
    , m_list(new QTableWidget(0, 1, this))
    , m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("Tfrmquanxian"));
    setWindowTitle(QStringLiteral("设置操作员权限"));
    m_list->setObjectName(QStringLiteral("OperatorGrid"));
    m_list->setHorizontalHeaderLabels({ QStringLiteral("操作员名称") });
    m_list->setColumnWidth(0, 150);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFixedWidth(172);
    m_tree->setObjectName(QStringLiteral("RightTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(QStringLiteral("操作员权限列表"));
    m_list->setAccessibleName(QStringLiteral("操作员列表"));
    auto* grant = new QPushButton(QStringLiteral("授权(&S)"), this);
    grant->setObjectName(QStringLiteral("GrantBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));

    auto* lists = new QHBoxLayout;
    lists->addWidget(framed(QStringLiteral("操作员列表"), m_list, this));
    lists->addWidget(framed(QStringLiteral("操作员权限列表"), m_tree, this), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(grant);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    resize(560, 600);

    EntryKeys::install(this, EntryKeys::EscapeOnly);
    connect(grant, &QPushButton::clicked, this, &Tfrmquanxian::grant);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal carries the new and the old cell; the lambda takes just the first number, the new
    // row.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { showRights(row); });
    // The tree and the connection above must be in place before loadOperators: it makes row 0
    // current, which fires showRights, and that fills the items built here.
    buildTree();
    loadOperators();
}

// Groups become the top level and rights their children. The groups are looked up by text, so the
// group of a right must be spelled as in RightCatalogue::groups(); for an unknown one value()
// returns null and the item would have no parent.
void Tfrmquanxian::buildTree()
{
    QMap<QString, QTreeWidgetItem*> groups;
    for (const char* group : RightCatalogue::groups()) {
        auto* item = new QTreeWidgetItem(m_tree, { QString::fromUtf8(group) });
        // With auto-tristate a group has no state of its own: ticking it ticks its rights, and
        // with 1 of 4 rights ticked it shows as partly checked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        groups.insert(item->text(0), item);
    }
    for (const RightDef& right : RightCatalogue::rights()) {
        auto* item
            = new QTreeWidgetItem(groups.value(QString::fromUtf8(right.group)), { QString::fromUtf8(right.caption) });
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // An item shows a check box once it has a check state, so one is set even before an
        // operator is chosen.
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, QLatin1String(right.column));
        // The position in this vector is the index of the right in RightCatalogue::rights().
        m_rightItems.push_back(item);
    }
    m_tree->expandAll();
}

void Tfrmquanxian::loadOperators()
{
    QStringList names;
    try {
        names = OperatorAccounts::names(app().db());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    // After a failed read names is empty, so the table has no rows and grant answers that there is
    // no operator.
    m_list->setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row)
        m_list->setItem(row, 0, new QTableWidgetItem(names[row]));
    if (!names.isEmpty())
        m_list->setCurrentCell(0, 0);
}

void Tfrmquanxian::showRights(int row)
{
    QTableWidgetItem* item = m_list->item(row, 0);
    // There is no item when the row is -1, which is what the table reports once no cell is
    // current.
    if (!item)
        return;
    std::vector<bool> granted;
    try {
        granted = OperatorRights::load(app().db(), item->text());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // granted is read by position, so load must return a flag for each right in catalogue order.
    // Setting the rights is enough, as the groups follow them.
    for (size_t i = 0; i < m_rightItems.size(); ++i)
        m_rightItems[i]->setCheckState(0, granted[i] ? Qt::Checked : Qt::Unchecked);
}

// The counterpart of the loop in showRights: with three rights and the second ticked it gives
// false, true, false. Groups are not in m_rightItems and so add no entries.
std::vector<bool> Tfrmquanxian::tickedRights() const
{
    std::vector<bool> ticked;
    ticked.reserve(m_rightItems.size());
    for (const QTreeWidgetItem* item : m_rightItems)
        ticked.push_back(item->checkState(0) == Qt::Checked);
    return ticked;
}

// The administrator is refused before the question is asked. After a success the dialog stays
// open, so that the next operator can be chosen.
void Tfrmquanxian::grant()
{
    QTableWidgetItem* item = m_list->currentItem();
    if (m_list->rowCount() == 0 || !item) {
        Messages::information(this, QStringLiteral("表格内没有要授权的操作员！"));
        return;
    }
    QString name = item->text();
    if (OperatorAccounts::isAdministrator(name)) {
        Messages::warning(this, QStringLiteral("不能给超级用户——管理员授权！"), QStringLiteral("提示"));
        return;
    }
    if (!Messages::question(this, QStringLiteral("确实要给操作员【%1】授权吗？").arg(name)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        OperatorRights::save(app().db(), name, tickedRights());
    } catch (const DbError& error) {
        // Each setOverrideCursor needs its own restore, or the wait cursor would stay on the whole
        // program. It comes before the message so that the box is shown with the normal cursor, as
        // on the successful path.
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    Messages::information(this, QStringLiteral("操作员【%1】授权成功！").arg(name), QStringLiteral("提醒"));
}
