/*
 * Keeps the list of operators beside a small form for adding one. Both buttons follow the same
 * path: OperatorAccounts first checks the request, a refusal is explained in a message, and then
 * the database is changed and loadOperators reads the names afresh. The table is therefore a copy
 * of the last read and is not edited in place. A DbError from reading, adding or removing ends as
 * a message, with the dialog still open.
 */
#include "access/ui/TfrmOprator.h"

#include "access/OperatorAccounts.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// The connections and the first load come last, when the table and the fields are set up. A failed
// load shows its message from here, and the dialog still opens with an empty list.
TfrmOprator::TfrmOprator(QWidget* parent)
    : QDialog(parent)
    , m_list(new QTableWidget(0, 1, this))
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TfrmOprator"));
    setWindowTitle(QStringLiteral("添加或删除操作员"));
    m_list->setObjectName(QStringLiteral("OperatorGrid"));
    AccessibleNames::nameList(m_list, QStringLiteral("操作员"));
    m_list->setHorizontalHeaderLabels({ QStringLiteral("操作员列表") });
    m_list->setColumnWidth(0, 150);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Deleting works on the current row, so no more than one operator can be marked at a time.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFixedWidth(172);
    m_user->setObjectName(QStringLiteral("UserEdt"));
    m_password->setObjectName(QStringLiteral("PassEdt"));
    m_password->setEchoMode(QLineEdit::Password);
    QPushButton* add = button(QStringLiteral("添加(&A)"), "AddBtn", this);
    QPushButton* remove = button(QStringLiteral("删除(&D)"), "DelBtn", this);
    QPushButton* cancel = button(QStringLiteral("取消(&C)"), "CancelBtn", this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员名："), m_user);
    form->addRow(QStringLiteral("登陆密码："), m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(right);
    resize(480, 260);

    setTabOrder(m_user, m_password);
    setTabOrder(m_password, add);
    setTabOrder(add, remove);
    setTabOrder(remove, cancel);
    setTabOrder(cancel, m_list);
    EntryKeys::install(this, EntryKeys::EnterAndEscape);
    connect(add, &QPushButton::clicked, this, &TfrmOprator::addOperator);
    connect(remove, &QPushButton::clicked, this, &TfrmOprator::deleteOperator);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    loadOperators();
    m_user->setFocus();
}

// Rebuilds the table from the database and makes the first row current. After a failed read names
// is still empty, so the table is emptied too and the delete button finds nothing to work on.
void TfrmOprator::loadOperators()
{
    QStringList names;
    try {
        names = OperatorAccounts::names(app().db());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    // The rows must exist before setItem can fill them. Going from 5 names to 4 drops the last
    // row, and rows 0 to 3 get new items; the table owns the items and deletes those it replaces.
    m_list->setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row)
        m_list->setItem(row, 0, new QTableWidgetItem(names[row]));
    if (!names.isEmpty())
        m_list->setCurrentCell(0, 0);
}

// Puts the focus on the field to be corrected and leaves the typed text alone. A DbError from
// checkAdd is not caught here; addOperator must do that.
bool TfrmOprator::refuseAdd(const QString& name, const QString& password)
{
    using Problem = OperatorAccounts::AddProblem;
    switch (OperatorAccounts::checkAdd(app().db(), name, password)) {
    case Problem::None:
        return false;
    case Problem::NameEmpty:
        Messages::information(this, QStringLiteral("请填写操作员名！"));
        m_user->setFocus();
        break;
    case Problem::NameHasQuote:
        Messages::information(this, QStringLiteral("操作员名称中不能出现引号！"));
        m_user->setFocus();
        break;
    case Problem::PasswordEmpty:
        Messages::information(this, QStringLiteral("请填写该操作员的登陆密码！"));
        m_password->setFocus();
        break;
    case Problem::NameTaken:
        Messages::error(this, QStringLiteral("操作员名称重复，请检查！"), QStringLiteral("提醒"));
        m_user->setFocus();
        break;
    }
    return true;
}

// The check and the insertion share one try block, so a DbError from either leaves the form filled
// in for another attempt. The fields are cleared after a success.
void TfrmOprator::addOperator()
{
    // The name loses its outer blanks before both the check and the insertion, so the two see the
    // same text; the password is passed on exactly as typed.
    QString name = m_user->text().trimmed();
    try {
        if (refuseAdd(name, m_password->text()))
            return;
        OperatorAccounts::add(app().db(), name, m_password->text());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    loadOperators();
    // loadOperators has just made the first row current; this moves to the last, row 5 of 6. If
    // the reload failed, the count is 0 and row -1 selects nothing.
    m_list->setCurrentCell(m_list->rowCount() - 1, 0);
    Messages::information(this, QStringLiteral("操作员添加成功！"));
    m_user->clear();
    m_password->clear();
    m_user->setFocus();
}

// The refusals come before the question, so nobody is asked to confirm a deletion that is then
// turned down.
void TfrmOprator::deleteOperator()
{
    QTableWidgetItem* item = m_list->currentItem();
    if (m_list->rowCount() == 0 || !item) {
        Messages::information(this, QStringLiteral("表格内没有要删除的数据！"));
        return;
    }
    QString name = item->text();
    // The session's operator is passed along because the one now logged in may not be removed.
    switch (OperatorAccounts::checkRemove(name, app().session().CurrentOperator)) {
    case OperatorAccounts::RemoveProblem::CurrentOperator:
        Messages::error(this, QStringLiteral("不能删除当前登陆操作员！"));
        return;
    case OperatorAccounts::RemoveProblem::Administrator:
        Messages::information(this, QStringLiteral("不能删除超级用户“管理员”！"));
        return;
    case OperatorAccounts::RemoveProblem::None:
        break;
    }
    if (!Messages::question(this, QStringLiteral("确实要删除操作员〖%1〗吗？").arg(name)))
        return;
    try {
        OperatorAccounts::remove(app().db(), name);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    loadOperators();
}
