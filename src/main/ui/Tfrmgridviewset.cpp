/*
 * Lets the user sort the grid's fields into a shown and a hidden list and stores the division on
 * confirmation. Both lists are filled from GridLayout, and moving entries changes only the
 * widgets, so cancelling discards the moves. Each row carries its field name as hidden data beside
 * the visible caption, and that name is what the checks and the save work with.
 */
#include "main/ui/Tfrmgridviewset.h"

#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "grid/GridLayout.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption is what the user sees, the field name sits under Qt::UserRole. Rows of the hidden
// list get a check box, starting unticked; rows of the shown list are picked by selection instead
// and have none.
QListWidgetItem* entryItem(const GridLayout::Entry& entry, bool checkable)
{
    auto* item = new QListWidgetItem(entry.caption);
    item->setData(Qt::UserRole, entry.field);
    if (checkable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return item;
}

// Rebuilds an entry for the other list, since the two lists differ in check boxes. The item must
// already be taken out of its list, because it is deleted here; the caller passes the returned one
// to addItem, which takes ownership. An entry moved to the hidden side arrives unticked.
QListWidgetItem* moved(QListWidgetItem* item, bool checkable)
{
    auto* copy = entryItem({ item->data(Qt::UserRole).toString(), item->text() }, checkable);
    delete item;
    return copy;
}

} // namespace

Tfrmgridviewset::Tfrmgridviewset(QWidget* parent)
    : QDialog(parent)
    , m_shown(new QListWidget(this))
    , m_hidden(new QListWidget(this))
{
    setObjectName(QStringLiteral("Tfrmgridviewset"));
    setWindowTitle(QStringLiteral("档案资料表格显示设置"));
    m_shown->setObjectName(QStringLiteral("ListBox1"));
    m_shown->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_shown->setToolTip(QStringLiteral("双击移除已显示的字段\r可按Shift或Ctrl键配合鼠标进行连续选取"));
    m_hidden->setObjectName(QStringLiteral("CheckList"));
    m_hidden->setToolTip(QStringLiteral("鼠标右键，可弹出高级菜单"));
    // Without this policy the list does not emit customContextMenuRequested and the menu below
    // would not open.
    m_hidden->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("全部选中"), this, [this] { setAllTicked(true); });
    menu->addAction(QStringLiteral("全部取消"), this, [this] { setAllTicked(false); });
    // The position arrives in viewport coordinates, hence the mapping through the viewport and not
    // through the list itself.
    connect(m_hidden, &QWidget::customContextMenuRequested, this,
        [this, menu](const QPoint& at) { menu->popup(m_hidden->viewport()->mapToGlobal(at)); });
    // Goes through the same path as the button, so the check for fields that must stay shown
    // applies to a double click too.
    connect(m_shown, &QListWidget::itemDoubleClicked, this, [this] { hideSelected(); });

    auto* hide = new QPushButton(QStringLiteral(">>"), this);
    hide->setObjectName(QStringLiteral("HideBtn"));
    hide->setAccessibleName(QStringLiteral("不显示所选字段"));
    hide->setToolTip(QStringLiteral("移除已显示的字段，移除后该字段将在表格中不显示"));
    auto* show = new QPushButton(QStringLiteral("<<"), this);
    show->setObjectName(QStringLiteral("ShowBtn"));
    show->setAccessibleName(QStringLiteral("显示勾选的字段"));
    show->setToolTip(QStringLiteral("移除不显示的字段，移除后该字段将在表格中显示"));
    connect(hide, &QPushButton::clicked, this, &Tfrmgridviewset::hideSelected);
    connect(show, &QPushButton::clicked, this, &Tfrmgridviewset::showTicked);
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("SureBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok, &QPushButton::clicked, this, &Tfrmgridviewset::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    auto* shownLabel = new QLabel(QStringLiteral("已显示的字段："), this);
    shownLabel->setBuddy(m_shown);
    auto* hiddenLabel = new QLabel(QStringLiteral("不显示的字段："), this);
    hiddenLabel->setBuddy(m_hidden);
    grid->addWidget(shownLabel, 0, 0);
    grid->addWidget(hiddenLabel, 0, 2);
    grid->addWidget(m_shown, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(hide);
    moves->addWidget(show);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_hidden, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    resize(480, 420);
    load();
}

void Tfrmgridviewset::load()
{
    try {
        for (const GridLayout::Entry& entry : GridLayout::shownEntries(app().db()))
            m_shown->addItem(entryItem(entry, false));
        for (const GridLayout::Entry& entry : GridLayout::hiddenEntries(app().db()))
            m_hidden->addItem(entryItem(entry, true));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmgridviewset::hideSelected()
{
    QList<QListWidgetItem*> selected = m_shown->selectedItems();
    if (selected.isEmpty()) {
        Messages::information(this, QStringLiteral("没有选择已显示的字段！"));
        return;
    }
    // The whole selection is tested before any row moves, so the step is all or nothing: four
    // selected fields with one that must stay shown move none.
    QStringList fields;
    for (QListWidgetItem* item : selected)
        fields << item->data(Qt::UserRole).toString();
    if (GridLayout::containsAlwaysShown(fields)) {
        Messages::warning(this, QStringLiteral("编号、姓名、性别 此三项为必须显示项，不能设置成不显示！"));
        return;
    }
    // Taking a row pulls the following ones up, so the index advances only past rows that stay.
    // With A and B selected out of A, B, C, row 0 is taken twice, then C at row 0 is passed and
    // the loop ends at row 1.
    for (int row = 0; row < m_shown->count();) {
        QListWidgetItem* item = m_shown->item(row);
        if (item->isSelected())
            m_hidden->addItem(moved(m_shown->takeItem(row), true));
        else
            ++row;
    }
}

void Tfrmgridviewset::showTicked()
{
    if (m_hidden->count() == 0) {
        Messages::information(this, QStringLiteral("没有待选的不显示字段！"));
        return;
    }
    // Runs from the end so that taking a row does not shift those still to be visited. The moved
    // entries are therefore appended last first: ticked rows 0 and 2 arrive as 2, then 0. With
    // nothing ticked, nothing happens.
    for (int row = m_hidden->count() - 1; row >= 0; --row) {
        if (m_hidden->item(row)->checkState() == Qt::Checked)
            m_shown->addItem(moved(m_hidden->takeItem(row), false));
    }
}

void Tfrmgridviewset::setAllTicked(bool ticked)
{
    if (m_hidden->count() == 0) {
        Messages::information(this, QStringLiteral("没有待选的不显示字段！"));
        return;
    }
    for (int row = 0; row < m_hidden->count(); ++row)
        m_hidden->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Returns the stored field names, not the captions, from top to bottom; an empty list gives an
// empty result.
QStringList Tfrmgridviewset::fieldsOf(const QListWidget* list)
{
    QStringList fields;
    for (int row = 0; row < list->count(); ++row)
        fields << list->item(row)->data(Qt::UserRole).toString();
    return fields;
}

void Tfrmgridviewset::save()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        GridLayout::setShown(app().db(), fieldsOf(m_shown), fieldsOf(m_hidden));
    } catch (const DbError& error) {
        // The override cursor is a stack, so each way out needs its own restore, and it comes
        // before the message so that the box does not appear under a wait cursor. After an error
        // the dialog stays open with both lists as arranged.
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    Messages::information(this, QStringLiteral("档案表格显示字段显示设置成功，需要重新登陆软件才能生效！"));
    accept();
}
