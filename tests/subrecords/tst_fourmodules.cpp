/*
 * Runs four list modules (certificates, training, posts, work injuries) through their real windows
 * with shared steps, one set of data rows per module. Expected captions, messages and rights come
 * from the module descriptor, while object names and typed texts come from the data rows. A test
 * prepares a fresh program folder, registers a DialogScript handler for each dialog it expects,
 * and gives inModule() a callback that presses buttons in the list window. A handler does its work
 * during the press that opens its dialog, so it must be registered before that press and the next
 * line can check the outcome.
 */
#include "access/Rights.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "report/ui/ReportPreviewDialog.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/TrainingModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/PdfText.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

using namespace ListModuleDriver;

namespace {

// The last return takes every name that did not match above, not just "gongshang", so a new module
// needs its own branch or it is tested with the injury descriptor. Callers keep the returned
// reference for a whole test, so descriptor() has to hand out an object that outlives the call.
const SubrecordModule& moduleNamed(const QString& table)
{
    if (table == "zhengjian")
        return CertificateModule::descriptor();
    if (table == "peixun")
        return TrainingModule::descriptor();
    if (table == "gangwei")
        return PostModule::descriptor();
    return InjuryModule::descriptor();
}

// Picks a search item by its visible caption, so the order of the items does not matter.
// findText() gives -1 for an unknown caption, and the failure message then names that caption. A
// failing check returns from this helper, not from the handler that called it.
void chooseItem(QDialog& dialog, const QString& caption)
{
    auto* items = dialog.findChild<QComboBox*>("TiaoJianCmb");
    QVERIFY(items);
    int index = items->findText(caption);
    QVERIFY2(index >= 0, qPrintable(caption));
    items->setCurrentIndex(index);
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. The folder, messages and script are locals, so no row
// sees records left by another.
class FourModulesTest : public QObject {
    Q_OBJECT

private slots:
    // The search text has to match the second record and not the first, and it must still do so
    // after the edit, because the search runs later. For example "焊" is in 焊工证 but neither in 电工证
    // nor in its edited form 高级电工证.
    void add_edit_search_and_delete_through_the_windows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("requiredField"); // object name
        QTest::addColumn<QString>("requiredText");
        QTest::addColumn<QStringList>("typed"); // first add, second add, edit
        QTest::addColumn<QStringList>("stored"); // as listed: first, second, edited
        QTest::addColumn<QString>("searchItem"); // a text item that finds only the second
        QTest::addColumn<QString>("searchText");
        QTest::newRow("certificates") << "zhengjian"
                                      << "ZJNameEdt"
                                      << "请填写证件名称！" << QStringList { "电工证", "焊工证", "高级电工证" }
                                      << QStringList { "电工证", "焊工证", "高级电工证" } << "证件名称"
                                      << "焊";
        QTest::newRow("training") << "peixun"
                                  << "Px_NameEdt"
                                  << "请填写培训名称！" << QStringList { "安全培训", "消防演练", "安全复训" }
                                  << QStringList { "安全培训", "消防演练", "安全复训" } << "培训名称"
                                  << "消防";
        QTest::newRow("posts") << "gangwei"
                               << "GangXinZhiEdt"
                               << "请填写岗位性质！" << QStringList { "管理岗", "技术岗", "管理岗位" }
                               << QStringList { "管理岗", "技术岗", "管理岗位" } << "岗位性质"
                               << "技术";
        // The required field here is a date, so typed and stored texts differ: "2019/5/2" is
        // listed as "2019-05-02". The search goes by the employee's name instead, and "李" matches
        // 李四, who owns the second record.
        QTest::newRow("work injuries") << "gongshang"
                                       << "ShangDateEdt"
                                       << "请填写工伤受伤时间！" << QStringList { "2019-3-1", "2019/5/2", "2019.4.1" }
                                       << QStringList { "2019-03-01", "2019-05-02", "2019-04-01" } << "姓名"
                                       << "李";
    }

    // Walks one module through its whole life: refusals on an empty list, two adds in one dialog,
    // an edit of the first row, a search, a refresh, and a delete that is first declined and then
    // confirmed. Each step builds on the rows left by the one before, so the order cannot be
    // changed freely.
    void add_edit_search_and_delete_through_the_windows()
    {
        QFETCH(QString, table);
        QFETCH(QString, requiredField);
        QFETCH(QString, requiredText);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, stored);
        QFETCH(QString, searchItem);
        QFETCH(QString, searchText);
        const SubrecordModule& module = moduleNamed(table);
        // List columns are addressed as table.column, while the entry field holds the bare column
        // name.
        const QString required = table + "." + module.entryFields.first().column;
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三");
        addStaff(folder.db(), "002", "李四");
        ScriptedMessages messages;
        DialogScript script;
        script.on(module.entryDialog, [&](QDialog& dialog) {
            return checked(dialog, [&] {
                // Adding and editing open the same dialog, so one handler serves both. An empty
                // employee number marks an add, since an edit arrives with the number already
                // filled in.
                if (field(dialog, "IDEdt").isEmpty()) {
                    QCOMPARE(dialog.windowTitle(), module.addCaption);
                    QVERIFY(dialog.findChild<QWidget*>("SearchBtn")->isVisibleTo(&dialog));
                    keyIn(dialog, "IDEdt", "001");
                    QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("张三"));
                    // The first press comes while the required field is still empty, so it must be
                    // refused with that field's own message. The number is already valid at this
                    // point, which leaves the empty field as the reason.
                    press(dialog, "SureBtn");
                    QCOMPARE(messages.lastText(), requiredText);
                    QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));
                    keyIn(dialog, requiredField, typed[0]);
                    press(dialog, "SureBtn");
                    QCOMPARE(messages.lastText(), module.texts.savedAfterAdd);
                    // A successful add leaves the dialog open and emptied for the next record,
                    // which is why two records can be entered in one visit.
                    QCOMPARE(field(dialog, "IDEdt"), QString());
                    QCOMPARE(field(dialog, requiredField), QString());
                    keyIn(dialog, "IDEdt", "002");
                    keyIn(dialog, requiredField, typed[1]);
                    saveScreenshot(dialog, table + "_entry.png");
                    press(dialog, "SureBtn");
                    QCOMPARE(messages.lastText(), module.texts.savedAfterAdd);
                    // The result is still Rejected after two saves, so saving an add does not
                    // accept the dialog.
                    QCOMPARE(dialog.result(), int(QDialog::Rejected));
                } else {
                    QCOMPARE(dialog.windowTitle(), module.editCaption);
                    // isVisibleTo() asks whether the button would show along with the dialog, so
                    // the answer does not depend on the dialog being on screen. An existing record
                    // cannot be moved to another employee: the lookup button is hidden and the
                    // number is read-only.
                    QVERIFY(!dialog.findChild<QWidget*>("SearchBtn")->isVisibleTo(&dialog));
                    QVERIFY(dialog.findChild<QLineEdit*>("IDEdt")->isReadOnly());
                    QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("张三"));
                    QCOMPARE(field(dialog, requiredField), stored[0]);
                    keyIn(dialog, requiredField, typed[2]);
                    press(dialog, "SureBtn");
                    QCOMPARE(messages.lastText(), module.texts.savedAfterEdit);
                }
            });
        });
        script.on(module.searchDialog, [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), module.searchCaption);
                QCOMPARE(dialog.findChild<QGroupBox*>()->title(), module.searchGroup);
                // Searching before an item is chosen must be refused and leave the dialog usable,
                // as the same dialog then carries out the real search.
                press(dialog, "SearchBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("请选择查询依据！"));
                chooseItem(dialog, searchItem);
                type(dialog, "SearchStrEdt", searchText);
                press(dialog, "SearchBtn");
            });
        });
        inModule(script, module, [&](SubrecordListWindow& window) {
            QCOMPARE(window.windowTitle(), module.listCaption);
            // The list is still empty here, so both commands must answer with the module's own
            // text and open no dialog.
            press(window, "EditBtn");
            QCOMPARE(messages.lastText(), module.texts.nothingToEdit);
            press(window, "DeleteBtn");
            QCOMPARE(messages.lastText(), module.texts.nothingToDelete);

            press(window, "AddBtn");
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments; lists of one value do without them.
            QCOMPARE(column(window, required), (QStringList { stored[0], stored[1] }));
            QCOMPARE(window.model()->footerText(1), QStringLiteral("2"));
            window.grid()->selectRow(0);
            press(window, "EditBtn");
            // The edited record keeps its place: the first value changes and the second stays as
            // it was.
            QCOMPARE(column(window, required), (QStringList { stored[2], stored[1] }));
            window.resize(1100, 360);
            saveScreenshot(window, table + ".png");

            press(window, "SearchBtn");
            QCOMPARE(column(window, module.numberColumn()), QStringList { "002" });
            // Refresh must drop the search as well as reload, so both employees are back.
            press(window, "RefreshBtn");
            QCOMPARE(column(window, module.numberColumn()), (QStringList { "001", "002" }));

            window.grid()->selectRow(1);
            // Answers are set before the press that asks. After the "no" both rows must remain and
            // row 1 must still be selected, because the second press deletes it without selecting
            // again.
            messages.answerNext(false);
            press(window, "DeleteBtn");
            QCOMPARE(messages.lastText(), module.deleteQuestion("李四"));
            QCOMPARE(column(window, module.numberColumn()), (QStringList { "001", "002" }));
            messages.answerNext(true);
            press(window, "DeleteBtn");
            QCOMPARE(column(window, module.numberColumn()), QStringList { "001" });
        });
        // Counts in the database itself, so a row that merely vanished from the grid would be
        // noticed.
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
    }

    // Five rights for each of four tables give 20 rows. An empty button name marks the right to
    // open the module, which is refused before there is a window to press anything in.
    void every_right_refuses_its_command_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("button");
        for (const char* table : { "zhengjian", "peixun", "gangwei", "gongshang" }) {
            const SubrecordModule& module = moduleNamed(table);
            const auto& rights = module.rights;
            QTest::addRow("%s open", table) << table << rights.open << QString();
            QTest::addRow("%s add", table) << table << rights.add << "AddBtn";
            QTest::addRow("%s edit", table) << table << rights.edit << "EditBtn";
            QTest::addRow("%s delete", table) << table << rights.remove << "DeleteBtn";
            QTest::addRow("%s design", table) << table << rights.design << "PrintEditBtn";
        }
    }

    // Takes one right from the administrator and checks that its command is refused with a single
    // message and no effect.
    void every_right_refuses_its_command()
    {
        QFETCH(QString, table);
        QFETCH(QString, right);
        QFETCH(QString, button);
        const SubrecordModule& module = moduleNamed(table);
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三");
        // Edit and delete need a row to act on; on an empty list they would answer that there is
        // nothing to edit or delete.
        folder.db().execute(QStringLiteral("insert into %1 (BID) values ('001')").arg(table));
        // The name of the right is also the column name in the operator table. It is cleared
        // before the module opens.
        folder.db().execute(QStringLiteral("update operator set %1=0 where username='管理员'").arg(right));
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, module, [&](SubrecordListWindow& window) {
            window.grid()->selectRow(0);
            press(window, button);
        });
        // Without the right to open, nothing may appear. For the other rights the list window
        // alone is recorded, so neither an entry dialog nor the print designer got as far as
        // opening.
        QCOMPARE(script.opened(), button.isEmpty() ? QStringList {} : QStringList { module.listWindow });
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), kNoRightMessage);
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
    }

    void printing_and_export_use_the_module_template_question_and_file_name_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("captions"); // the template shows the date-joined caption
        QTest::newRow("certificates") << "zhengjian"
                                      << "证件信息资料" << false;
        QTest::newRow("training") << "peixun"
                                  << "日常培训信息管理资料" << true;
        QTest::newRow("posts") << "gangwei"
                               << "岗位情况资料" << true;
        QTest::newRow("work injuries") << "gongshang"
                                       << "工伤情况资料" << true;
    }

    // Prints a sorted list to PDF and reads its text back, then starts an export and catches the
    // file name it offers.
    void printing_and_export_use_the_module_template_question_and_file_name()
    {
        QFETCH(QString, table);
        QFETCH(QString, fileName);
        QFETCH(bool, captions);
        const SubrecordModule& module = moduleNamed(table);
        const QString required = module.entryFields.first().column;
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四");
        addStaff(db, "003", "王五");
        // The rows go in as 002, 003, 001, so a printout in number order proves that the grid's
        // sorting reached the report. The required field gets a date made from the last digit,
        // "002" giving "2019-01-02", which suits the text fields and the injury date alike.
        for (const char* bid : { "002", "003", "001" })
            db.execute(QStringLiteral("insert into %1 (BID, %2) values (?, ?)").arg(table, required),
                { bid, QStringLiteral("2019-01-0%1").arg(QString::fromLatin1(bid).right(1)) });
        db.execute("update zdsz set zd_name='入职日期', sg=0 where biao='baseinfo' and zd='EmployDate'");
        ScriptedMessages messages;
        DialogScript script;
        QString pdfText;
        script.on("ReportPreviewDialog", [&](QDialog& dialog) {
            QString pdf = QDir(folder.path()).filePath("list.pdf");
            static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
            // The leading :: is needed because the local variable of the same name hides the
            // function.
            pdfText = ::pdfText(pdf);
            return int(QDialog::Rejected);
        });
        QString proposed;
        script.on("QFileDialog", [&](QDialog& dialog) {
            // Notes the proposed path and then cancels, so the export stops before a file is
            // chosen.
            proposed = static_cast<QFileDialog&>(dialog).selectedFiles().value(0);
            return int(QDialog::Rejected);
        });
        inModule(script, module, [&](SubrecordListWindow& window) {
            window.model()->toggleSortLevel(0); // 编号
            press(window, "PrintBtn");
            messages.answerNext(true);
            press(window, "ExportBtn");
        });
        qsizetype first = pdfText.indexOf("张三");
        qsizetype second = pdfText.indexOf("李四");
        qsizetype third = pdfText.indexOf("王五");
        // indexOf() gives -1 for a missing name. Requiring the first to be at least 0 and each
        // next one to be larger covers all three names as well as their order.
        QVERIFY2(first >= 0 && first < second && second < third, qPrintable(pdfText));
        QCOMPARE(pdfText.contains("入职日期"), captions);
        QCOMPARE(messages.lastText(), module.texts.exportQuestion);
        QCOMPARE(QFileInfo(proposed).fileName(), fileName + ".xlsx");
    }
};

QTEST_MAIN(FourModulesTest)
#include "tst_fourmodules.moc"
