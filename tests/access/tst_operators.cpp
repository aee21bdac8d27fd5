/*
 * Drives the operator, rights and password windows through their own controls and then checks the
 * messages, the focus and the stored rows. A test installs a handler with DialogRunner::setHandler
 * and calls openOperators, openRights or openPasswordChange; the handler gets the dialog, fills it
 * in, clicks, and copies what it sees into locals of the test. Those locals are compared once the
 * open call has returned. ScriptedMessages is created before the window opens, since it holds the
 * queued answers and collects the messages shown. The database comes from a TestProgramFolder made
 * inside the test, so rows written by one case do not reach the next.
 */
#include "access/OperatorAccounts.h"
#include "access/OperatorRights.h"
#include "access/PasswordHash.h"
#include "access/Rights.h"
#include "access/ui/AccessCommands.h"
#include "base/RightCatalogue.h"
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

// Test data columns travel as QVariant, so addColumn and QFETCH need MessageKind to be known as a
// meta type.
Q_DECLARE_METATYPE(MessageKind)

namespace {

// This operator is in a new TestProgramFolder from the start, with the password "123". Expected
// counts and lists include him: one added clerk makes two operators.
const QString kAdmin = QStringLiteral("管理员");
const QString kClerk = QStringLiteral("张三");
const QString kOther = QStringLiteral("李四");

// Looks the control up by type and object name together, so a right name with a wrong type also
// counts as missing. qFatal ends the whole run, which is why callers use the result without a null
// check.
template <class T> T* field(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s in %s", name, qPrintable(window.objectName()));
    return widget;
}

// Reads the stored text itself instead of asking passwordFits, so a refused change that still
// rewrote the column with a different hash would be noticed.
QString storedHash(Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("select userpass from operator where username=?"), { name }).toString();
}

int operatorCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from operator")).toInt();
}

// QVERIFY2 returns only from this helper: a failure marks the test as failed but the caller goes
// on. The callers therefore run it as their last step. The prefix is the start of an encoded
// Argon2id hash, which a password stored as typed would lack.
void verifyNoClearPasswords(Database& db)
{
    Statement rows = db.prepare(QStringLiteral("select userpass from operator"));
    while (rows.next())
        QVERIFY2(rows.text(0).startsWith(QLatin1String("$argon2id$")), qPrintable(rows.text(0)));
}

// Column 0 of the grid holds the name, compared exactly. Setting the current cell stands in for
// the user's click; without a match the current row stays as it was and the result is false.
bool selectOperator(QTableWidget* list, const QString& name)
{
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row, 0)->text() == name) {
            list->setCurrentCell(row, 0);
            return true;
        }
    }
    return false;
}

// Shows the window, lets body drive it and records which control had the focus last.
DialogRunner::Handler shownWith(QString& focused, std::function<void(QDialog&)> body)
{
    // The handler keeps a reference to focused, so that variable must live until the window has
    // closed; body is copied. The window has to be shown and active first, because Qt reports a
    // focus widget only for an active window.
    return [&focused, body](QDialog& dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("%s did not become active", qPrintable(dialog.objectName()));
        body(dialog);
        // Read after body has run, because a refused click moves the focus to the field at fault.
        // With no focus at all the name becomes empty, and the comparison in the test fails
        // instead of a null pointer being used.
        QWidget* focus = QApplication::focusWidget();
        focused = focus ? focus->objectName() : QString();
        return dialog.result();
    };
}

// Walks all levels of the tree and matches the database column name kept under Qt::UserRole, not
// the visible caption. Because qFatal does not return, the missing return after the loop is never
// reached.
QTreeWidgetItem* rightItem(QTreeWidget* tree, const char* column)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String(column))
            return *it;
    }
    qFatal("right %s not in the tree", column);
}

// Headings are told apart by their visible caption, and only the top level is searched, so a right
// with the same caption would not be taken for its group.
QTreeWidgetItem* groupItem(QTreeWidget* tree, const QString& caption)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == caption)
            return tree->topLevelItem(i);
    }
    qFatal("group %s not in the tree", qPrintable(caption));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs before its namesake and
// fills the table, and the namesake then runs once for each row. Q_OBJECT in a source file is what
// makes the .moc include at the end necessary.
class OperatorsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test row, also when a failed check has left the test early. The handlers
    // hold references to locals of the finished test, so one left installed would point at dead
    // variables.
    void cleanup()
    {
        DialogRunner::setHandler(nullptr);
    }

    // Two rows break two rules at once and so fix the order: an empty name with an empty password
    // must report the name, and a'b with an empty password must report the quote.
    void adding_refuses_in_order_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("focus");

        const QString info = QStringLiteral("提示");
        const auto kind = MessageKind::Information;
        QTest::newRow("no name, no password") << QString() << QString() << QStringLiteral("请填写操作员名！") << info
                                              << kind << QStringLiteral("UserEdt");
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("x")
                                    << QStringLiteral("请填写操作员名！") << info << kind << QStringLiteral("UserEdt");
        QTest::newRow("quote before missing password")
            << QStringLiteral("a'b") << QString() << QStringLiteral("操作员名称中不能出现引号！") << info << kind
            << QStringLiteral("UserEdt");
        // The name is free and valid, so only the password can be refused. Two blanks count as no
        // password.
        QTest::newRow("blank password") << kOther << QStringLiteral("  ")
                                        << QStringLiteral("请填写该操作员的登陆密码！") << info << kind
                                        << QStringLiteral("PassEdt");
        // Trimming turns the name into the clerk's, whom the test has added beforehand. Only this
        // row expects MessageKind::Error and the other caption.
        QTest::newRow("name taken once trimmed")
            << QStringLiteral(" 张三 ") << QStringLiteral("x") << QStringLiteral("操作员名称重复，请检查！")
            << QStringLiteral("提醒") << MessageKind::Error << QStringLiteral("UserEdt");
    }

    void adding_refuses_in_order()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(MessageKind, kind);
        QFETCH(QString, focus);
        TestProgramFolder folder;
        // Puts in the name that the duplicate row collides with. The count is taken after this, so
        // it already includes the clerk and must stay at two.
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        int before = operatorCount(folder.db());
        ScriptedMessages shown;
        QString focused;
        // Goes through shownWith because the expected focus can only be read from a window that is
        // shown and active.
        DialogRunner::setHandler(shownWith(focused, [&](QDialog& dialog) {
            field<QLineEdit>(dialog, "UserEdt")->setText(name);
            field<QLineEdit>(dialog, "PassEdt")->setText(password);
            field<QPushButton>(dialog, "AddBtn")->click();
        }));
        openOperators(nullptr);
        // Exactly one message: the first rule broken must end the attempt, even where a later one
        // is broken too.
        QCOMPARE(shown.shown().size(), 1);
        QCOMPARE(shown.lastText(), message);
        QCOMPARE(shown.shown().last().caption, caption);
        QCOMPARE(shown.shown().last().kind, kind);
        QCOMPARE(focused, focus);
        QCOMPARE(operatorCount(folder.db()), before);
    }

    void a_new_operator_gets_a_hash_and_no_rights()
    {
        TestProgramFolder folder;
        ScriptedMessages shown;
        QStringList listed;
        // The question marks, like clearText being true, are values the checks reject, so the test
        // cannot pass if the handler never ran.
        QString nameLeft = QStringLiteral("?");
        QString passwordLeft = QStringLiteral("?");
        bool clearText = true;
        DialogRunner::setHandler([&](QDialog& dialog) {
            clearText = field<QLineEdit>(dialog, "PassEdt")->echoMode() != QLineEdit::Password;
            // The outer blanks must go and the inner one must stay: " pw 1 " is stored as the hash
            // of "pw 1", so "pw 1" fits later and "pw1" does not.
            field<QLineEdit>(dialog, "UserEdt")->setText(QStringLiteral(" 李四 "));
            field<QLineEdit>(dialog, "PassEdt")->setText(QStringLiteral(" pw 1 "));
            field<QPushButton>(dialog, "AddBtn")->click();
            auto* list = field<QTableWidget>(dialog, "OperatorGrid");
            // Read after the click and while the window is still open, so the new operator must
            // appear in the grid without reopening it.
            for (int row = 0; row < list->rowCount(); ++row)
                listed << list->item(row, 0)->text();
            nameLeft = field<QLineEdit>(dialog, "UserEdt")->text();
            passwordLeft = field<QLineEdit>(dialog, "PassEdt")->text();
            return QDialog::Rejected;
        });
        openOperators(nullptr);
        QVERIFY(!clearText);
        QCOMPARE(shown.lastText(), QStringLiteral("操作员添加成功！"));
        QCOMPARE(listed, (QStringList { kAdmin, kOther }));
        QVERIFY(nameLeft.isEmpty() && passwordLeft.isEmpty());
        QVERIFY(OperatorAccounts::passwordFits(folder.db(), kOther, QStringLiteral("pw 1")));
        QVERIFY(!OperatorAccounts::passwordFits(folder.db(), kOther, QStringLiteral("pw1")));
        // One flag for each right; a count of zero true flags means that a new operator starts
        // with nothing granted.
        std::vector<bool> rights = OperatorRights::load(folder.db(), kOther);
        QCOMPARE(std::count(rights.begin(), rights.end(), true), 0);
        verifyNoClearPasswords(folder.db());
    }

    // The third row meets both conditions, the administrator being selected and also logged in. It
    // expects the message about the current operator, so that check has to come first.
    void deleting_refuses_the_current_operator_and_the_administrator_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MessageKind>("kind");
        QTest::newRow("himself, not the administrator")
            << kClerk << kClerk << QStringLiteral("不能删除当前登陆操作员！") << MessageKind::Error;
        QTest::newRow("the administrator by another operator")
            << kClerk << kAdmin << QStringLiteral("不能删除超级用户“管理员”！") << MessageKind::Information;
        QTest::newRow("the administrator by himself")
            << kAdmin << kAdmin << QStringLiteral("不能删除当前登陆操作员！") << MessageKind::Error;
    }

    void deleting_refuses_the_current_operator_and_the_administrator()
    {
        QFETCH(QString, current);
        QFETCH(QString, selected);
        QFETCH(QString, message);
        QFETCH(MessageKind, kind);
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        // The session decides who counts as the current operator, so it is set before the window
        // opens.
        folder.context().session().CurrentOperator = current;
        ScriptedMessages shown;
        bool found = false;
        DialogRunner::setHandler([&](QDialog& dialog) {
            // The result is kept and verified later. Without it a failed search would leave
            // another row current, and the test would judge the refusal of the wrong operator.
            found = selectOperator(field<QTableWidget>(dialog, "OperatorGrid"), selected);
            field<QPushButton>(dialog, "DelBtn")->click();
            return QDialog::Rejected;
        });
        openOperators(nullptr);
        QVERIFY(found);
        // One message means that the refusal came without a confirmation question before it; no
        // answer has been queued for one.
        QCOMPARE(shown.shown().size(), 1);
        QCOMPARE(shown.lastText(), message);
        QCOMPARE(shown.shown().last().kind, kind);
        QCOMPARE(operatorCount(folder.db()), 2);
    }

    void deleting_asks_and_deletes_only_on_yes()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        OperatorAccounts::add(folder.db(), kOther, QStringLiteral("def"));
        ScriptedMessages shown;
        // Answers are used in the order queued: the first click on delete gets a no, the second a
        // yes.
        shown.answerNext(false);
        shown.answerNext(true);
        QStringList listed;
        DialogRunner::setHandler([&](QDialog& dialog) {
            auto* list = field<QTableWidget>(dialog, "OperatorGrid");
            selectOperator(list, kOther);
            field<QPushButton>(dialog, "DelBtn")->click();
            // Selected again so that the second click aims at the same operator, whatever the
            // refused deletion did to the current row.
            selectOperator(list, kOther);
            field<QPushButton>(dialog, "DelBtn")->click();
            for (int row = 0; row < list->rowCount(); ++row)
                listed << list->item(row, 0)->text();
            return QDialog::Rejected;
        });
        openOperators(nullptr);
        // Both messages are the questions, so a successful deletion is expected to add no message
        // of its own.
        QCOMPARE(shown.shown().size(), 2);
        QCOMPARE(shown.shown().first().text, QStringLiteral("确实要删除操作员〖李四〗吗？"));
        QCOMPARE(shown.shown().first().kind, MessageKind::Question);
        QVERIFY(!OperatorAccounts::exists(folder.db(), kOther));
        QVERIFY(OperatorAccounts::exists(folder.db(), kClerk));
        QCOMPARE(listed, (QStringList { kAdmin, kClerk }));
    }

    void windows_with_an_empty_operator_list_say_so()
    {
        TestProgramFolder folder;
        // Removes the administrator as well, because otherwise he would still fill one row in both
        // grids.
        folder.db().execute(QStringLiteral("delete from operator"));
        ScriptedMessages shown;
        DialogRunner::setHandler([](QDialog& dialog) {
            // One handler serves both windows, so the object name decides which button exists:
            // DelBtn in the operator window, GrantBtn in the rights window.
            const char* button = dialog.objectName() == QLatin1String("TfrmOprator") ? "DelBtn" : "GrantBtn";
            field<QPushButton>(dialog, button)->click();
            return QDialog::Rejected;
        });
        openOperators(nullptr);
        openRights(nullptr);
        QCOMPARE(shown.shown().size(), 2);
        QCOMPARE(shown.shown()[0].text, QStringLiteral("表格内没有要删除的数据！"));
        QCOMPARE(shown.shown()[1].text, QStringLiteral("表格内没有要授权的操作员！"));
    }

    void the_tree_holds_every_right_once_under_its_heading()
    {
        TestProgramFolder folder;
        // The first three columns are not rights and are cut off; what remains is the list of
        // right columns in table order.
        QStringList tableColumns
            = folder.db().dialect().columns(folder.db(), QStringLiteral("operator")).mid(3); // id, username, userpass
        QStringList treeColumns;
        QStringList headings;
        QString contractAdd;
        DialogRunner::setHandler([&](QDialog& dialog) {
            auto* tree = field<QTreeWidget>(dialog, "RightTree");
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* group = tree->topLevelItem(i);
                headings << group->text(0);
                // Collects the column names heading by heading. The later comparison is between
                // lists, not sets, so a right that is missing, doubled or out of table order fails
                // it.
                for (int j = 0; j < group->childCount(); ++j)
                    treeColumns << group->child(j)->data(0, Qt::UserRole).toString();
            }
            contractAdd = rightItem(tree, "hetong_add")->text(0);
            return QDialog::Rejected;
        });
        openRights(nullptr);
        QCOMPARE(headings,
            (QStringList { QStringLiteral("系统管理"), QStringLiteral("基本设置"), QStringLiteral("档案管理"),
                QStringLiteral("档案变动"), QStringLiteral("数据统计"), QStringLiteral("数据维护"),
                QStringLiteral("常用工具") }));
        // The number is checked apart from the list comparison, because a right lost from both the
        // table and the tree would leave the two lists equal.
        QCOMPARE(treeColumns.size(),
            111); // the first version's 105, 变更记录, 查看敏感信息, 个人信息处理记录 and the three of 档案材料
        QCOMPARE(treeColumns, tableColumns);
        QCOMPARE(contractAdd, QStringLiteral("劳动合同--新增"));
    }

    void clicking_an_operator_shows_his_rights_and_group_states()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        // Sets up all three states a heading can have: none of 系统管理, the whole of 数据维护 with its
        // four rights, and one right out of several in 常用工具.
        folder.db().execute(QStringLiteral("update operator set databuckup=1, datarestore=1, datacomp=1, datastart=1, "
                                           "tongxunlu=1 where username=?"),
            { kClerk });
        QList<Qt::CheckState> adminStates;
        QList<Qt::CheckState> clerkStates;
        // Both flags start with the opposite of the expected value, so a handler that did not run
        // cannot pass.
        bool clerkBackup = false;
        bool clerkLikai = true;
        DialogRunner::setHandler([&](QDialog& dialog) {
            auto* tree = field<QTreeWidget>(dialog, "RightTree");
            // Reads the same three headings in the same order for both operators, which lets the
            // results be compared as plain lists.
            auto states = [tree] {
                QList<Qt::CheckState> all;
                for (const char* group : { "系统管理", "数据维护", "常用工具" })
                    all << groupItem(tree, QString::fromUtf8(group))->checkState(0);
                return all;
            };
            // Taken before any row is selected by the test: the window opens on the administrator,
            // whose groups are all fully ticked. Moving this below the selection would read the
            // clerk's states.
            adminStates = states();
            selectOperator(field<QTableWidget>(dialog, "OperatorGrid"), kClerk);
            clerkStates = states();
            clerkBackup = rightItem(tree, "databuckup")->checkState(0) == Qt::Checked;
            clerkLikai = rightItem(tree, "likai")->checkState(0) == Qt::Checked;
            return QDialog::Rejected;
        });
        openRights(nullptr);
        QCOMPARE(adminStates, (QList<Qt::CheckState> { Qt::Checked, Qt::Checked, Qt::Checked }));
        QCOMPARE(clerkStates, (QList<Qt::CheckState> { Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked }));
        QVERIFY(clerkBackup);
        QVERIFY(!clerkLikai);
    }

    void granting_saves_the_ticks_and_applies_at_the_next_command()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        // Two rights with different fates: likai is unticked in the window, while hetong_delete is
        // left alone there and must survive the save.
        folder.db().execute(
            QStringLiteral("update operator set likai=1, hetong_delete=1 where username=?"), { kClerk });
        folder.context().session().CurrentOperator = kClerk;
        // Asked before and after the grant within the same session, so a right remembered from
        // this call instead of looked up again would fail the later check.
        QVERIFY(hasRight(QStringLiteral("likai")));
        ScriptedMessages shown;
        shown.answerNext(true);
        DialogRunner::setHandler([&](QDialog& dialog) {
            // Must come before the ticks are changed, because selecting an operator fills the tree
            // with his stored rights and would overwrite them.
            selectOperator(field<QTableWidget>(dialog, "OperatorGrid"), kClerk);
            auto* tree = field<QTreeWidget>(dialog, "RightTree");
            rightItem(tree, "likai")->setCheckState(0, Qt::Unchecked);
            // Ticking the heading must tick the four rights below it; none of them is ticked
            // singly here.
            groupItem(tree, QStringLiteral("数据维护"))->setCheckState(0, Qt::Checked);
            rightItem(tree, "qingjia_xiaojia")->setCheckState(0, Qt::Checked);
            field<QPushButton>(dialog, "GrantBtn")->click();
            return QDialog::Rejected;
        });
        openRights(nullptr);
        QCOMPARE(shown.shown().size(), 2);
        QCOMPARE(shown.shown()[0].text, QStringLiteral("确实要给操作员【张三】授权吗？"));
        QCOMPARE(shown.shown()[1].text, QStringLiteral("操作员【张三】授权成功！"));
        QCOMPARE(shown.shown()[1].caption, QStringLiteral("提醒"));
        QVERIFY(!hasRight(QStringLiteral("likai")));
        for (const char* right :
            { "databuckup", "datarestore", "datacomp", "datastart", "qingjia_xiaojia", "hetong_delete" })
            QVERIFY2(hasRight(QLatin1String(right)), right);
        std::vector<bool> rights = OperatorRights::load(folder.db(), kClerk);
        // Six is the four rights of 数据维护, plus qingjia_xiaojia, plus the untouched hetong_delete;
        // likai is gone. The total shows that nothing else was granted along the way.
        QCOMPARE(std::count(rights.begin(), rights.end(), true), 6);
    }

    // The administrator row queues a yes, yet expects only the refusal: he is turned away before
    // any question is asked. The clerk row gets the question and answers no.
    void the_administrator_or_a_no_keeps_the_rights_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("administrator") << kAdmin << true
                                       << QStringList { QStringLiteral("不能给超级用户——管理员授权！") };
        QTest::newRow("answered no") << kClerk << false
                                     << QStringList { QStringLiteral("确实要给操作员【张三】授权吗？") };
    }

    void the_administrator_or_a_no_keeps_the_rights()
    {
        QFETCH(QString, selected);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        std::vector<bool> before = OperatorRights::load(folder.db(), selected);
        ScriptedMessages shown;
        shown.answerNext(answer);
        DialogRunner::setHandler([&](QDialog& dialog) {
            selectOperator(field<QTableWidget>(dialog, "OperatorGrid"), selected);
            auto* tree = field<QTreeWidget>(dialog, "RightTree");
            // Turns the tree into the opposite of what is stored, judged by the first right: the
            // administrator has it, so his groups are unticked, and the clerk has none, so his are
            // ticked. A save that went through by mistake would then change the rights and be
            // noticed.
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                tree->topLevelItem(i)->setCheckState(0, before[0] ? Qt::Unchecked : Qt::Checked);
            field<QPushButton>(dialog, "GrantBtn")->click();
            return QDialog::Rejected;
        });
        openRights(nullptr);
        QStringList texts;
        for (const auto& message : shown.shown())
            texts << message.text;
        QCOMPARE(texts, messages);
        QVERIFY(OperatorRights::load(folder.db(), selected) == before);
        // The refusal must also hold below the window, in save itself. The vector has one entry
        // for each right of the catalogue, so a wrong length cannot be the reason for the
        // exception.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
            OperatorRights::save(folder.db(), kAdmin, std::vector<bool>(RightCatalogue::rights().size(), false)));
    }

    void a_failed_grant_keeps_the_old_rights_and_shows_the_error()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        // Makes the update fail at the column datastart with a text of its own, which the window
        // then has to pass on to the user.
        refuseWrites(folder.db(), QStringLiteral("refuse_rights"), QStringLiteral("operator"),
            QStringLiteral("update of datastart"), QStringLiteral("磁盘已满"));
        ScriptedMessages shown;
        shown.answerNext(true);
        DialogRunner::setHandler([&](QDialog& dialog) {
            selectOperator(field<QTableWidget>(dialog, "OperatorGrid"), kClerk);
            auto* tree = field<QTreeWidget>(dialog, "RightTree");
            // Ticks rights that would be visible in the table if part of the grant were kept after
            // the failure.
            groupItem(tree, QStringLiteral("系统管理"))->setCheckState(0, Qt::Checked);
            field<QPushButton>(dialog, "GrantBtn")->click();
            return QDialog::Rejected;
        });
        openRights(nullptr);
        QCOMPARE(shown.shown().last().kind, MessageKind::Error);
        // Looks for the text inside the message, since the window may put words of its own around
        // the database error.
        QVERIFY(shown.lastText().contains(QStringLiteral("磁盘已满")));
        std::vector<bool> rights = OperatorRights::load(folder.db(), kClerk);
        // The clerk had no rights before, so zero means that the failed grant was undone as a
        // whole.
        QCOMPARE(std::count(rights.begin(), rights.end(), true), 0);
        // A transaction left open would take in later writes on the same connection, so the
        // failure path has to end it too.
        QVERIFY(!folder.db().inTransaction());
    }

    // The wrong old password "x" appears in rows that expect other messages, which fixes its
    // place: the old password is compared last, after the empty fields, the confirmation and the
    // quote.
    void password_change_checks_in_order_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        const QString quoted = QStringLiteral("4'5");
        QTest::newRow("nothing typed") << QString() << QString() << QString() << QStringLiteral("请填写原始密码！")
                                       << QStringLiteral("OldPassEdt");
        QTest::newRow("old only blanks") << QStringLiteral("  ") << QStringLiteral("4") << QStringLiteral("4")
                                         << QStringLiteral("请填写原始密码！") << QStringLiteral("OldPassEdt");
        // A single blank counts as no new password. The confirmation is missing as well, and the
        // earlier field wins.
        QTest::newRow("new missing") << QStringLiteral("x") << QStringLiteral(" ") << QString()
                                     << QStringLiteral("请填写新密码！") << QStringLiteral("NewPassEdt");
        QTest::newRow("confirmation missing") << QStringLiteral("x") << QStringLiteral("4") << QString()
                                              << QStringLiteral("请输入确认密码！") << QStringLiteral("ComfimEdt");
        // Here 4'5 against 45 both differs and holds a quote; the difference is reported first.
        QTest::newRow("differ before quote")
            << QStringLiteral("x") << quoted << QStringLiteral("45") << QStringLiteral("两次输入的新密码不一致！")
            << QStringLiteral("ComfimEdt");
        QTest::newRow("quote before old password")
            << QStringLiteral("x") << quoted << quoted << QStringLiteral("修改的密码中不能出现引号！")
            << QStringLiteral("NewPassEdt");
        // The stored password is "123", so its beginning "12" must not be enough.
        QTest::newRow("old password wrong") << QStringLiteral("12") << QStringLiteral("456") << QStringLiteral("456")
                                            << QStringLiteral("原密码错误！无权修改。") << QStringLiteral("OldPassEdt");
        // With the correct old password a lone quote is still refused, so that rule does not
        // depend on the old password being wrong.
        QTest::newRow("right quote with old right")
            << QStringLiteral("123") << QStringLiteral("'") << QStringLiteral("'")
            << QStringLiteral("修改的密码中不能出现引号！") << QStringLiteral("NewPassEdt");
    }

    void password_change_checks_in_order()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestProgramFolder folder;
        // The administrator's stored text before the attempt; no row of the table may change it.
        QString before = storedHash(folder.db(), kAdmin);
        ScriptedMessages shown;
        QString focused;
        DialogRunner::setHandler(shownWith(focused, [&](QDialog& dialog) {
            field<QLineEdit>(dialog, "OldPassEdt")->setText(oldPassword);
            field<QLineEdit>(dialog, "NewPassEdt")->setText(newPassword);
            field<QLineEdit>(dialog, "ComfimEdt")->setText(confirmation);
            field<QPushButton>(dialog, "SureBtn")->click();
        }));
        openPasswordChange(nullptr);
        QCOMPARE(shown.shown().size(), 1);
        QCOMPARE(shown.lastText(), message);
        QCOMPARE(focused, focus);
        QCOMPARE(storedHash(folder.db(), kAdmin), before);
        // Only the wrong old password is expected as an error with its own caption, so these two
        // checks apply to that row alone.
        if (message == QStringLiteral("原密码错误！无权修改。")) {
            QCOMPARE(shown.shown().last().caption, QStringLiteral("错误"));
            QCOMPARE(shown.shown().last().kind, MessageKind::Error);
        }
    }

    void password_change_stores_a_new_hash_of_the_trimmed_password()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        folder.context().session().CurrentOperator = kClerk;
        ScriptedMessages shown;
        QString userShown;
        bool userEditable = true;
        // Neither Accepted nor Rejected, so a result that was never set cannot match.
        int result = -1;
        DialogRunner::setHandler([&](QDialog& dialog) {
            userShown = field<QLineEdit>(dialog, "UserEdt")->text();
            userEditable = field<QLineEdit>(dialog, "UserEdt")->isEnabled();
            // All three fields are trimmed before use: " abc" fits the stored "abc", and "  new
            // pass " equals the confirmation "new pass". The blank inside the password stays.
            field<QLineEdit>(dialog, "OldPassEdt")->setText(QStringLiteral(" abc"));
            field<QLineEdit>(dialog, "NewPassEdt")->setText(QStringLiteral("  new pass "));
            field<QLineEdit>(dialog, "ComfimEdt")->setText(QStringLiteral("new pass"));
            field<QPushButton>(dialog, "SureBtn")->click();
            // Read straight after the click: a successful change has to close the window with
            // Accepted by itself.
            result = dialog.result();
            return result;
        });
        openPasswordChange(nullptr);
        QCOMPARE(userShown, kClerk);
        QVERIFY(!userEditable);
        QCOMPARE(shown.lastText(), QStringLiteral("新密码修改成功！"));
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(OperatorAccounts::passwordFits(folder.db(), kClerk, QStringLiteral("new pass")));
        QVERIFY(!OperatorAccounts::passwordFits(folder.db(), kClerk, QStringLiteral("abc")));
        // The administrator's password still fits, so the update touched only the operator of the
        // session.
        QVERIFY(OperatorAccounts::passwordFits(folder.db(), kAdmin, QStringLiteral("123")));
        verifyNoClearPasswords(folder.db());
    }

    void escape_closes_the_three_windows()
    {
        TestProgramFolder folder;
        QStringList closed;
        DialogRunner::setHandler([&](QDialog& dialog) {
            dialog.show();
            if (QTest::qWaitForWindowActive(&dialog)) {
                // The key goes to the focused control, as it would from a keyboard, so a control
                // that swallowed Escape would be found out. The dialog itself is the fallback when
                // nothing has the focus.
                QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
                QTest::keyClick(focus, Qt::Key_Escape);
                // A window that stays open or never becomes active adds no name, and the list
                // comparison at the end then shows which one it was.
                if (!dialog.isVisible())
                    closed << dialog.objectName();
            }
            return dialog.result();
        });
        openOperators(nullptr);
        openRights(nullptr);
        openPasswordChange(nullptr);
        QCOMPARE(closed,
            (QStringList {
                QStringLiteral("TfrmOprator"), QStringLiteral("Tfrmquanxian"), QStringLiteral("Tfrmpasswordmodify") }));
    }
};

// Starts a full GUI application object, which the widgets and focus checks above need.
QTEST_MAIN(OperatorsTest)
#include "tst_operators.moc"
