/*
 * Opens reference list windows through openReferenceList and checks what the user would see and
 * what ends up in the database. Each test prepares a table in its own TestProgramFolder, then
 * registers handlers in a DialogScript under the names of the windows it expects. The handlers run
 * while openReferenceList is still working, so they must be registered first; they press buttons
 * and copy what they see into locals. The comparisons come after the call returns, when the
 * windows are finished with. ScriptedMessages stands in for the message boxes, recording their
 * texts and giving the queued yes or no answers.
 */
#include "db/Database.h"
#include "lists/ui/ListCommands.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/XlsxCells.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Qt Test runs the private slots as test cases. The class has no fields, so nothing carries over
// from one case to the next, and the static helpers get everything they need as arguments.
class ReferenceListWindowTest : public QObject {
    Q_OBJECT

private:
    // Triggers an action by object name. A missing action fails the test, but QVERIFY2 returns
    // from this helper only, so the caller carries on with its next step.
    static void press(QWidget& window, const char* action)
    {
        QAction* found = window.findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY2(found, action);
        found->trigger();
    }

    static void click(QWidget& window, const char* button)
    {
        QPushButton* found = window.findChild<QPushButton*>(QString::fromLatin1(button));
        QVERIFY2(found, button);
        found->click();
    }

    // Reads the first column through the view's own model, so the texts come in the order the grid
    // shows, not in the order of the table.
    static QStringList gridTexts(QWidget& window)
    {
        QAbstractItemModel* model = window.findChild<QTableView*>()->model();
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, 0).data().toString());
        return texts;
    }

    static QString footer(QWidget& window)
    {
        return window.findChild<QLabel*>(QStringLiteral("FooterLbl"))->text();
    }

    // Makes the first row with this text current, which is the row the edit and delete commands
    // work on. The text has to match the whole cell.
    static void selectRow(QWidget& window, const QString& text)
    {
        auto* grid = window.findChild<QTableView*>();
        int row = gridTexts(window).indexOf(text);
        // indexOf gives -1 for an absent text; stopping here keeps the previous current row
        // instead of setting an invalid index.
        QVERIFY(row >= 0);
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }

    // Replaces the table's content with the given values, inserted in that order. An empty list
    // leaves the table empty, which the nothing-to-do test relies on.
    static void keepOnly(Database& db, const QString& table, const QStringList& values)
    {
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // the values below are bound.
        db.execute(QStringLiteral("delete from %1").arg(table));
        // The name column differs from list to list, so it is read from the table and callers need
        // to pass only the table name.
        QString column = db.prepare(QStringLiteral("select * from %1").arg(table)).columnName(1);
        for (const QString& value : values)
            db.execute(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), { value });
    }

private slots:
    void adding_twice_keeps_the_dialog_open_and_grows_the_list()
    {
        TestProgramFolder folder;
        keepOnly(folder.db(), QStringLiteral("worktype_set"), { QStringLiteral("钳工") });
        ScriptedMessages messages;
        DialogScript script;
        QString caption, header, footerBefore, footerAfter, dialogCaption, label;
        QStringList rows;
        script.on(QStringLiteral("Tfrmgzset_add"), [&](QDialog& dialog) {
            dialogCaption = dialog.windowTitle();
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edtgz"));
            label = dialog.findChild<QLabel*>()->text();
            // Covers three cases in one dialog: a name with spaces around it, which must be stored
            // trimmed, a plain new name, and one that is already in the list. One row plus two
            // accepted names gives the three records expected below.
            for (const char* name : { " 车工 ", "焊工", "钳工" }) {
                edit->setText(QString::fromUtf8(name));
                click(dialog, "SaveBtn");
            }
            // The dialog ends as rejected although two names were saved, so the list must refresh
            // whatever result the dialog returns.
            return QDialog::Rejected;
        });
        script.on(QStringLiteral("TfrmGZSet"), [&](QDialog& window) {
            caption = window.windowTitle();
            header = window.findChild<QTableView*>()->model()->headerData(0, Qt::Horizontal).toString();
            footerBefore = footer(window);
            press(window, "AddBtn");
            // press returns only after the add dialog's handler has finished, so this footer
            // already counts the new rows.
            footerAfter = footer(window);
            rows = gridTexts(window);
            return QDialog::Rejected;
        });
        openReferenceList(QStringLiteral("worktype_set"), nullptr);

        QCOMPARE(caption, QStringLiteral("工种类型设置"));
        QCOMPARE(header, QStringLiteral("工种类型名称"));
        QCOMPARE(dialogCaption, QStringLiteral("新增工种类型"));
        QCOMPARE(label, QStringLiteral("工种类型："));
        QCOMPARE(footerBefore, QStringLiteral("共1条记录"));
        QCOMPARE(footerAfter, QStringLiteral("共3条记录"));
        QCOMPARE(rows, (QStringList { QStringLiteral("钳工"), QStringLiteral("车工"), QStringLiteral("焊工") }));
        QCOMPARE(messages.shown().size(), 3);
        QCOMPARE(messages.shown()[0].text, QStringLiteral("保存成功！"));
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("提醒"));
        // Index 2 is the third save, the duplicate; the two before it report success.
        QCOMPARE(messages.shown()[2].text, QStringLiteral("您添加的工种类型名称〖钳工〗已经存在，请核对！"));
        QCOMPARE(messages.shown()[2].caption, QStringLiteral("提醒"));
        QCOMPARE(messages.shown()[2].kind, MessageKind::Error);
    }

    void modify_renames_the_current_row_and_the_records()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        keepOnly(db, QStringLiteral("marriage_set"), { QStringLiteral("未婚"), QStringLiteral("已婚") });
        // A person's record holding the old value, to show that renaming the list entry also
        // changes the records using it.
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, Marriage) values ('001', '甲', '已婚')"));
        ScriptedMessages messages;
        DialogScript script;
        QString dialogCaption, prefilled;
        // Neither Rejected (0) nor Accepted (1), so a handler that never ran cannot pass the
        // comparison below.
        int dialogResult = -1;
        QStringList rows;
        script.on(QStringLiteral("Tfrmhyzkset_add"), [&](QDialog& dialog) {
            dialogCaption = dialog.windowTitle();
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edthyzk"));
            prefilled = edit->text();
            // The name of the other row, so this save collides with an existing entry.
            edit->setText(QStringLiteral("未婚"));
            click(dialog, "SaveBtn"); // refused: stays open
            edit->setText(QStringLiteral("已婚（登记）"));
            click(dialog, "SaveBtn");
            dialogResult = dialog.result();
            // Passes on the result the dialog set itself when the second save succeeded, so the
            // list window sees the same outcome as with a real user.
            return dialog.result();
        });
        script.on(QStringLiteral("TfrmHYZKSet"), [&](QDialog& window) {
            selectRow(window, QStringLiteral("已婚"));
            press(window, "EditBtn");
            rows = gridTexts(window);
            return QDialog::Rejected;
        });
        openReferenceList(QStringLiteral("marriage_set"), nullptr);

        QCOMPARE(dialogCaption, QStringLiteral("修改婚姻状况"));
        QCOMPARE(prefilled, QStringLiteral("已婚"));
        QCOMPARE(messages.shown()[0].text, QStringLiteral("所修改的婚姻状况名称重复！"));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Error);
        QCOMPARE(messages.lastText(), QStringLiteral("修改成功！"));
        QCOMPARE(dialogResult, int(QDialog::Accepted));
        QCOMPARE(rows, (QStringList { QStringLiteral("未婚"), QStringLiteral("已婚（登记）") }));
        QCOMPARE(db.scalar(QStringLiteral("select Marriage from baseinfo where BID='001'")).toString(),
            QStringLiteral("已婚（登记）"));
    }

    void delete_asks_first_and_removes_only_on_yes()
    {
        TestProgramFolder folder;
        keepOnly(folder.db(), QStringLiteral("polity_set"), { QStringLiteral("群众"), QStringLiteral("团员") });
        ScriptedMessages messages;
        DialogScript script;
        QStringList afterNo, afterYes;
        QString footerAfter;
        script.on(QStringLiteral("TfrmZZMMSet"), [&](QDialog& window) {
            selectRow(window, QStringLiteral("团员"));
            // The answer has to be queued before the press, because the question is asked while
            // the action is being triggered.
            messages.answerNext(false);
            press(window, "DelBtn");
            afterNo = gridTexts(window);
            messages.answerNext(true);
            press(window, "DelBtn");
            afterYes = gridTexts(window);
            footerAfter = footer(window);
            return QDialog::Rejected;
        });
        openReferenceList(QStringLiteral("polity_set"), nullptr);

        QCOMPARE(messages.lastText(), QStringLiteral("确实要删除政治面貌〖团员〗吗？"));
        QCOMPARE(afterNo.size(), 2);
        QCOMPARE(afterYes, QStringList { QStringLiteral("群众") });
        QCOMPARE(footerAfter, QStringLiteral("共1条记录"));
        // Counts in the table itself, since a row gone from the grid alone would not prove the
        // deletion.
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from polity_set")).toInt(), 1);
    }

    void commands_on_an_empty_list_say_there_is_nothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("window");
        // The expected messages, in the order the test presses edit, delete and export.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("work types") << QStringLiteral("worktype_set") << QStringLiteral("TfrmGZSet")
                                    << QStringList { QStringLiteral("表格内没有要修改的工种类型数据！"),
                                           QStringLiteral("表格内没有要删除的工种类型数据！"),
                                           QStringLiteral("表格内没有要导出的工种类型数据！") };
        QTest::newRow("leaving reasons") << QStringLiteral("ligang_set") << QStringLiteral("TfrmLGYYSet")
                                         << QStringList { QStringLiteral("表格内没有要修改的离职原因数据！"),
                                                QStringLiteral("表格内没有要删除的离职原因数据！"),
                                                QStringLiteral("表格内没有要导出的离职原因数据！") };
    }
    void commands_on_an_empty_list_say_there_is_nothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, window);
        QFETCH(QStringList, texts);
        TestProgramFolder folder;
        keepOnly(folder.db(), table, {});
        ScriptedMessages messages;
        DialogScript script;
        QString footerText;
        script.on(window, [&](QDialog& list) {
            footerText = footer(list);
            press(list, "EditBtn");
            press(list, "DelBtn");
            press(list, "ExportBtn");
            return QDialog::Rejected;
        });
        openReferenceList(table, nullptr);

        // Only the list window may have opened: with no rows, the commands must stop at their
        // message before any further dialog.
        QCOMPARE(script.opened(), QStringList { window });
        QCOMPARE(footerText, QStringLiteral("共0条记录"));
        QStringList shown;
        for (const ScriptedMessages::Shown& message : messages.shown()) {
            QCOMPARE(message.caption, QStringLiteral("提示"));
            shown.append(message.text);
        }
        QCOMPARE(shown, texts);
    }

    void export_writes_the_column_as_the_grid_shows_it()
    {
        TestProgramFolder folder;
        keepOnly(folder.db(), QStringLiteral("business_set"),
            { QStringLiteral("经理"), QStringLiteral("部长"), QStringLiteral("主任") });
        ScriptedMessages messages;
        DialogScript script;
        // Differs from the proposed path, which lies in the Excel folder, so reading this file
        // back shows that the user's choice is followed.
        QString target = QDir(folder.path()).filePath(QStringLiteral("导出.xlsx"));
        QString proposed;
        script.on(QStringLiteral("QFileDialog"), [&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            // Must be read before selectFile replaces the selection. With nothing selected,
            // value(0) gives an empty string and the name comparison fails.
            proposed = files.selectedFiles().value(0);
            files.selectFile(target);
            return QDialog::Accepted;
        });
        script.on(QStringLiteral("TfrmZWSet"), [&](QDialog& window) {
            // Descending order goes by character code: 部 (90E8), 经 (7ECF), 主 (4E3B). That differs
            // from the insertion order 经理, 部长, 主任, so an export that ignored the grid's sorting
            // would fail.
            window.findChild<QTableView*>()->sortByColumn(0, Qt::DescendingOrder);
            // Declines the offer to open the exported file.
            messages.answerNext(false);
            press(window, "ExportBtn");
            return QDialog::Rejected;
        });
        openReferenceList(QStringLiteral("business_set"), nullptr);

        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("职务类型名称.xlsx"));
        QVERIFY(QFileInfo(proposed).dir() == QDir(folder.context().folder().excelFolder()));
        QCOMPARE(messages.lastText(), QStringLiteral("数据导出成功！现在要打开查看吗？"));
        QList<QStringList> expected = { { QStringLiteral("职务类型名称") }, { QStringLiteral("部长") },
            { QStringLiteral("经理") }, { QStringLiteral("主任") } };
        QCOMPARE(XlsxCells::rows(target), expected);
    }

    void a_table_that_is_no_list_opens_nothing()
    {
        TestProgramFolder folder;
        DialogScript script;
        // Has to come before the call that logs the warning. It also makes the test fail if no
        // matching warning arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a reference list"));
        openReferenceList(QStringLiteral("operator"), nullptr);
        QVERIFY(script.opened().isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(ReferenceListWindowTest)
#include "tst_referencelistwindow.moc"
