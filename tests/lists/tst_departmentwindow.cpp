/*
 * Drives the department window and its name dialog from end to end, both for picking a department
 * and for editing the tree. A test registers handlers with DialogScript under a dialog's name,
 * then calls pickDepartment() or openDepartmentEditor(). The handler acts on the window through
 * open() and press() and returns the dialog's result. Findings are kept in local variables and
 * checked after the call has returned, along with the recorded messages and the stored rows.
 */
#include "db/Database.h"
#include "lists/DepartmentTree.h"
#include "lists/ui/ListCommands.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The QVERIFY and QCOMPARE macros return without a value on failure, so they cannot stand in
// handlers that return int. That is why handlers only collect values and the slots check them.
class DepartmentWindowTest : public QObject {
    Q_OBJECT

private:
    // Needs a path that is not empty: splitting "" here would give one empty name, and that would
    // be passed to add(). Callers with an optional tree test for this first.
    static void ensure(Database& db, const QString& path)
    {
        DepartmentTree tree(db);
        qint64 id = 0;
        for (const QString& name : path.split(QLatin1Char('/'))) {
            qint64 found = 0;
            // Keeps the earlier match when a child's name differs, so found stays 0 only if no
            // child has the name.
            for (const Department& child : tree.children(id))
                found = child.name == name ? child.id : found;
            id = found ? found : tree.add(id, name).department.id;
        }
    }

    static QTreeWidget* treeOf(QDialog& window)
    {
        return window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    }

    // Opens the nodes along a path, as a user would, and selects the last; "" selects the root.
    static QTreeWidgetItem* open(QDialog& window, const QString& path)
    {
        // The first top-level item is the root 部门列表, which is there even when no department is
        // stored.
        QTreeWidget* tree = treeOf(window);
        QTreeWidgetItem* item = tree->topLevelItem(0);
        for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // Expanding comes before the children are counted, so that children filled in on
            // expansion can be found.
            item->setExpanded(true);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < item->childCount(); ++i)
                next = item->child(i)->text(0) == name ? item->child(i) : next;
            // Leaves the selection as it was; the caller sees the failure only from the null
            // result.
            if (!next)
                return nullptr;
            item = next;
        }
        tree->setCurrentItem(item);
        return item;
    }

    static void press(QDialog& window, const char* action)
    {
        QAction* found = window.findChild<QAction*>(QString::fromLatin1(action));
        // On failure this returns from press() alone and the handler carries on, so the failure is
        // recorded while the window can still be closed.
        QVERIFY2(found, action);
        // The slots run before trigger() returns, including any scripted dialog they open. A test
        // can therefore read the tree on the line after press().
        found->trigger();
    }

    static std::function<int(QDialog&)> nameIt(const QString& name)
    {
        // The name is captured by value because the handler runs later, when the caller's
        // temporary string is gone. The returned result tells whether SaveBtn accepted the dialog:
        // after a refused name it is not Accepted.
        return [name](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edtbmmc"))->setText(name);
            dialog.findChild<QPushButton*>(QStringLiteral("SaveBtn"))->click();
            return dialog.result();
        };
    }

    static QStringList childNames(QTreeWidgetItem* item)
    {
        QStringList names;
        // A null item gives an empty list, so a node that was not found shows up in a comparison
        // and does not crash.
        for (int i = 0; item && i < item->childCount(); ++i)
            names.append(item->child(i)->text(0));
        return names;
    }

private slots:
    void pick_hands_back_the_full_path()
    {
        TestProgramFolder folder;
        ensure(folder.db(), QStringLiteral("生产部/一车间/一班"));
        ensure(folder.db(), QStringLiteral("销售部"));
        DialogScript script;
        // Both flags start at the opposite of the expected value, so the test fails if the window
        // never opens.
        bool editingEnabled = true;
        bool selectEnabled = false;
        script.on(QStringLiteral("TfrmDepartSet"), [&](QDialog& window) {
            for (const char* name : { "AddBtn", "EditBtn", "DelBtn", "AddMenu", "EditMenu", "DelMenu" })
                editingEnabled = editingEnabled && window.findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
            selectEnabled = window.findChild<QAction*>(QStringLiteral("SelectBtn"))->isEnabled();
            open(window, QStringLiteral("生产部/一车间/一班"));
            press(window, "SelectBtn");
            // Passes on the result that SelectBtn set, which decides whether the pick counts.
            return window.result();
        });
        std::optional<QString> picked = pickDepartment(DeptPickCaller::Transfer, nullptr);
        QVERIFY(picked);
        QCOMPARE(*picked, QStringLiteral("生产部/一车间/一班"));
        QVERIFY(!editingEnabled);
        QVERIFY(selectEnabled);
    }

    void pick_gives_nothing_for_the_root_an_empty_tree_or_a_deep_node_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("message");
        // With 生产部 stored, choosing the root gives the message about the root. In the next row the
        // root is chosen too, but the empty tree is what gets reported, so that check takes
        // precedence.
        QTest::newRow("root") << QStringLiteral("生产部") << QString()
                              << QStringLiteral("【部门列表】为系统默认，不能被选择！");
        QTest::newRow("empty tree") << QString() << QString() << QStringLiteral("没有要选择的部门类型数据！");
        // A path of nine levels is not handed back, and no message is expected for it.
        QTest::newRow("ninth level") << QStringLiteral("1/2/3/4/5/6/7/8/9") << QStringLiteral("1/2/3/4/5/6/7/8/9")
                                     << QString();
    }
    void pick_gives_nothing_for_the_root_an_empty_tree_or_a_deep_node()
    {
        QFETCH(QString, tree);
        QFETCH(QString, node);
        QFETCH(QString, message);
        TestProgramFolder folder;
        if (!tree.isEmpty())
            ensure(folder.db(), tree);
        ScriptedMessages messages;
        DialogScript script;
        bool found = false;
        script.on(QStringLiteral("TfrmDepartSet"), [&](QDialog& window) {
            // Shows that the node was really reached. Without this check, a failed search would
            // also end without a pick and the test would pass for the wrong reason.
            found = open(window, node) != nullptr;
            press(window, "SelectBtn");
            return window.result();
        });
        QVERIFY(!pickDepartment(DeptPickCaller::Registration, nullptr));
        QVERIFY(found);
        QCOMPARE(messages.lastText(), message);
    }

    void eight_levels_are_still_picked()
    {
        TestProgramFolder folder;
        // Together with the ninth-level row above, this fixes the limit from both sides: eight
        // levels are handed back in full, nine give nothing.
        ensure(folder.db(), QStringLiteral("1/2/3/4/5/6/7/8"));
        DialogScript script;
        script.on(QStringLiteral("TfrmDepartSet"), [&](QDialog& window) {
            open(window, QStringLiteral("1/2/3/4/5/6/7/8"));
            press(window, "SelectBtn");
            return window.result();
        });
        std::optional<QString> picked = pickDepartment(DeptPickCaller::AdvancedSearch, nullptr);
        QVERIFY(picked);
        QCOMPARE(*picked, QStringLiteral("1/2/3/4/5/6/7/8"));
    }

    void editing_adds_renames_and_deletes_through_the_window()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ScriptedMessages messages;
        // Set before the window opens, since the question comes up while openDepartmentEditor() is
        // still running. It answers yes to deleting 二车间.
        messages.answerNext(true);
        DialogScript script;
        QStringList topLevel, underWorkshop, afterDelete;
        QString rootCaption, parentLabel, modifyCaption, prefilled, refusal;
        bool stillMarked = true;
        bool selectEnabled = true;
        bool nothingSelected = false;
        script.on(QStringLiteral("TfrmDepartSet"), [&](QDialog& window) {
            selectEnabled = window.findChild<QAction*>(QStringLiteral("SelectBtn"))->isEnabled();
            QTreeWidgetItem* root = treeOf(window)->topLevelItem(0);
            rootCaption = root->text(0);
            nothingSelected = !treeOf(window)->currentItem(); // an empty tree selects nothing
            // The handler must be registered before the press that opens the dialog. Each later
            // registration under the same name replaces this one for the next dialog.
            script.on(QStringLiteral("Tfrmbm_set_add"), nameIt(QStringLiteral("生产部")));
            press(window, "AddBtn");
            // With nothing selected, the new department has gone in at the top level.
            topLevel = childNames(root);

            // This pointer is used again after the rename and the deletes, so the window must keep
            // the item and not rebuild the whole tree after an edit.
            QTreeWidgetItem* top = open(window, QStringLiteral("生产部"));
            // Reads the dialog first and then lets nameIt() fill in and save it, because saving
            // ends the dialog.
            script.on(QStringLiteral("Tfrmbm_set_add"), [&](QDialog& dialog) {
                parentLabel = dialog.findChild<QLabel*>(QStringLiteral("Lblbmname"))->text();
                return nameIt(QStringLiteral("一车间"))(dialog);
            });
            press(window, "AddMenu");
            underWorkshop = childNames(top);

            open(window, QStringLiteral("生产部/一车间"));
            script.on(QStringLiteral("Tfrmbm_set_add"), [&](QDialog& dialog) {
                modifyCaption = dialog.windowTitle();
                prefilled = dialog.findChild<QLineEdit*>(QStringLiteral("Edtbmmc"))->text();
                return nameIt(QStringLiteral("二车间"))(dialog);
            });
            press(window, "EditBtn");

            // 生产部 still has 二车间 below it, so this delete is refused. The message is copied at once
            // because the next question replaces lastText().
            open(window, QStringLiteral("生产部"));
            press(window, "DelBtn");
            refusal = messages.lastText();
            open(window, QStringLiteral("生产部/二车间"));
            press(window, "DelBtn");
            afterDelete = childNames(top);
            // Deleting the last child must also clear the expand arrow of the item on screen. The
            // stored mark is checked separately after the window has closed.
            stillMarked = top->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
            return QDialog::Rejected;
        });
        openDepartmentEditor(nullptr);

        QVERIFY(!selectEnabled);
        QCOMPARE(rootCaption, QStringLiteral("部门列表"));
        QVERIFY(nothingSelected);
        QCOMPARE(topLevel, QStringList { QStringLiteral("生产部") });
        QCOMPARE(parentLabel, QStringLiteral("生产部"));
        QCOMPARE(underWorkshop, QStringList { QStringLiteral("一车间") });
        QCOMPARE(modifyCaption, QStringLiteral("修改部门类型"));
        QCOMPARE(prefilled, QStringLiteral("一车间"));
        QCOMPARE(refusal, QStringLiteral("准备删除的部门分类下还有子类，不能被删除！"));
        // The question names 二车间, which shows that the item on screen took over the new name after
        // the rename.
        QCOMPARE(messages.lastText(), QStringLiteral("确实要删除部门类型【二车间】吗？"));
        QVERIFY(afterDelete.isEmpty());
        QVERIFY(!stillMarked);
        QCOMPARE(db.scalar(QStringLiteral("select haschild from department_set where department='生产部'")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from department_set")).toInt(), 1);
    }

    void refusals_in_the_window_and_the_dialog_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        // The two root rows leave the name empty because the refusal comes before any name dialog.
        QTest::newRow("modify root") << QString() << QStringLiteral("EditBtn") << QString()
                                     << QStringLiteral("【部门列表】为系统默认，不能被修改！")
                                     << QStringLiteral("错误");
        QTest::newRow("delete root") << QString() << QStringLiteral("DelBtn") << QString()
                                     << QStringLiteral("【部门列表】为系统默认，不能被删除！")
                                     << QStringLiteral("错误");
        // The selected node is the root, so this adds a top-level department. 一车间 exists only
        // below 生产部, yet it is refused, with a different text from the one for a clash among
        // siblings.
        QTest::newRow("add top level twice")
            << QString() << QStringLiteral("AddBtn") << QStringLiteral("一车间")
            << QStringLiteral("所填写的部门名称已经存在！请检查。") << QStringLiteral("重复");
        QTest::newRow("add a sibling twice")
            << QStringLiteral("生产部") << QStringLiteral("AddBtn") << QStringLiteral("一车间")
            << QStringLiteral("所填写的部门名称已经在该级中存在！请检查。") << QStringLiteral("重复");
        QTest::newRow("rename top level")
            << QStringLiteral("生产部") << QStringLiteral("EditBtn") << QStringLiteral("销售部")
            << QStringLiteral("修改填写的部门名称已经存在！请检查。") << QStringLiteral("重复");
        QTest::newRow("rename below") << QStringLiteral("生产部/一车间") << QStringLiteral("EditBtn")
                                      << QStringLiteral("二车间")
                                      << QStringLiteral("所填写的部门名称已经该级中存在！请检查。")
                                      << QStringLiteral("重复");
        QTest::newRow("empty name") << QStringLiteral("生产部") << QStringLiteral("AddBtn") << QStringLiteral(" ")
                                    << QStringLiteral("请填写部门名称！") << QStringLiteral("提示");
        QTest::newRow("quote") << QStringLiteral("生产部") << QStringLiteral("EditBtn") << QStringLiteral("生'产")
                               << QStringLiteral("部门名称中不能出现引号！") << QStringLiteral("提示");
    }
    void refusals_in_the_window_and_the_dialog()
    {
        QFETCH(QString, node);
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        TestProgramFolder folder;
        // The three calls leave four rows: 生产部, its two workshops and 销售部. The count at the end
        // relies on this.
        ensure(folder.db(), QStringLiteral("生产部/一车间"));
        ensure(folder.db(), QStringLiteral("生产部/二车间"));
        ensure(folder.db(), QStringLiteral("销售部"));
        ScriptedMessages messages;
        DialogScript script;
        // Stays -1 when the name dialog never opens, as in the root rows. If it does open, the
        // value is its result after the refused save.
        int dialogResult = -1;
        script.on(QStringLiteral("Tfrmbm_set_add"), [&](QDialog& dialog) {
            dialogResult = nameIt(name)(dialog);
            return dialogResult;
        });
        script.on(QStringLiteral("TfrmDepartSet"), [&](QDialog& window) {
            open(window, node);
            // The temporary byte array lives until the end of this statement, so the pointer is
            // valid throughout press().
            press(window, action.toLatin1().constData());
            return QDialog::Rejected;
        });
        openDepartmentEditor(nullptr);

        // Exactly one message: a refusal must not be reported by both the dialog and the window.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.shown().first().caption, caption);
        QVERIFY(dialogResult != QDialog::Accepted);
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from department_set")).toInt(), 4);
    }
};

QTEST_MAIN(DepartmentWindowTest)
#include "tst_departmentwindow.moc"
