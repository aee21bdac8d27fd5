/*
 * Drives the address book and the daily notes through their real windows. A test builds a program
 * folder, registers handlers for the dialogs it expects with a DialogScript, opens a module with
 * inModule and presses its buttons. A dialog is handled within the press that opens it, so checks
 * on a dialog sit in its handler and checks on the list follow the press. ScriptedMessages answers
 * the questions and keeps the texts compared afterwards, and the database is read to see what was
 * really stored. Both modules use the same list window with a different SubrecordModule, so
 * several tests run once for each.
 */
#include "access/Rights.h"
#include "base/ui/DateLineEdit.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "report/ui/ReportPreviewDialog.h"
#include "sheet/SheetReader.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/ui/SubrecordCommands.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/FixedToday.h"
#include "support/JoinedRows.h"
#include "support/ListModuleDriver.h"
#include "support/PdfText.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "tools/AddressBookModule.h"
#include "tools/DailyNotesModule.h"

#include <QtTest>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

using namespace ListModuleDriver;

namespace {

const SubrecordModule& addressBook()
{
    return AddressBookModule::descriptor();
}

const SubrecordModule& dailyNotes()
{
    return DailyNotesModule::descriptor();
}

// Inserts directly, without the entry dialog and its checks. On a fresh archive the ids follow the
// order of the calls, which the expected list orders build on.
void addAddress(Database& db, const QString& name, const QString& sex, const QString& mobile = {})
{
    db.execute("insert into address (name, sex, MobilePhone) values (?, ?, ?)", { name, sex, mobile });
}

// Dates are given as yyyy-MM-dd, a form that sorts the same as text and as dates: 2025-12-31 comes
// before 2026-01-01.
void addNote(Database& db, const QString& date, const QString& type, const QString& title)
{
    db.execute("insert into daily (DailyDate, DailyType, DailyTitle) values (?, ?, ?)", { date, type, title });
}

QString combo(QWidget& window, const QString& name)
{
    auto* box = window.findChild<QComboBox*>(name);
    return box ? box->currentText() : QStringLiteral("<none>");
}

// Picks the field by its shown caption, then the way of matching: Opt2 for the exact text, Opt1 to
// find longer texts as well. A caption that is not in the box makes findText give -1, which leaves
// nothing chosen.
void search(QDialog& dialog, const QString& item, bool exact, const QString& text)
{
    auto* items = dialog.findChild<QComboBox*>("TiaoJianCmb");
    items->setCurrentIndex(items->findText(item));
    dialog.findChild<QRadioButton*>(exact ? "Opt2" : "Opt1")->setChecked(true);
    type(dialog, "SearchStrEdt", text);
    press(dialog, "SearchBtn");
}

} // namespace

// m_today is a member, so the fixed date is set before the first slot runs and stays until the
// test object goes. A slot with a partner ending in _data runs once for each row of it and reads
// the row with QFETCH.
class AddressBookDailyNotesTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    void both_tool_bars_print_instead_of_designing()
    {
        TestProgramFolder folder;
        DialogScript script;
        for (const SubrecordModule* module : { &addressBook(), &dailyNotes() }) {
            inModule(script, *module, [&](SubrecordListWindow& window) {
                QStringList bar;
                // The names and captions are gathered in the order of the window's children, so
                // the comparison covers the order as well as the set of buttons.
                for (QToolButton* button : window.findChildren<QToolButton*>()) {
                    // Qt gives its own helper buttons names beginning with qt_, such as the
                    // extension button of a tool bar; they and unnamed buttons are skipped.
                    if (!button->objectName().isEmpty() && !button->objectName().startsWith("qt_"))
                        bar << button->objectName() + ":" + button->text();
                }
                QCOMPARE(bar,
                    (QStringList { "AddBtn:新增", "EditBtn:修改", "DeleteBtn:删除", "SearchBtn:查找", "RefreshBtn:刷新",
                        "ToExcelBtn:导出Excel", "PrintBtn:打印", "CloseBtn:关闭" }));
                QCOMPARE(window.grid()->view()->toolTip(), QStringLiteral("双击修改，单击列表头进行排序"));
            });
        }
        // One script serves both passes of the loop, so it lists both windows in the order they
        // were opened.
        QCOMPARE(script.opened(), (QStringList { "TfrmTXL", "TfrmRCJS" }));
    }

    void the_open_rights_refuse_and_no_inner_right_is_asked_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("address book") << "TfrmTXL";
        QTest::newRow("daily notes") << "TfrmRCJS";
    }

    void the_open_rights_refuse_and_no_inner_right_is_asked()
    {
        QFETCH(QString, list);
        const SubrecordModule& module = list == "TfrmTXL" ? addressBook() : dailyNotes();
        TestProgramFolder folder;
        // A column name cannot be a bound value, so it is joined in from the module's descriptor.
        // The row is that of the operator TestProgramFolder logs in, so the right is taken from
        // the very session that opens the list.
        folder.db().execute(QStringLiteral("update operator set %1=0 where username='管理员'").arg(module.rights.open));
        ScriptedMessages messages;
        DialogScript script;
        // The body is empty because the window must not come up at all, which the empty list of
        // opened dialogs confirms.
        inModule(script, module, [](SubrecordListWindow&) {});
        QCOMPARE(script.opened(), QStringList {});
        QCOMPARE(messages.lastText(), kNoRightMessage);
        // With no names for the add, edit and delete rights there is nothing further to ask: the
        // open right decides alone.
        QVERIFY(module.rights.add.isEmpty() && module.rights.edit.isEmpty() && module.rights.remove.isEmpty());
    }

    void the_picker_fills_exactly_five_fields()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute("insert into baseinfo (BID, Name, Sex, Phone1, Mobile, Email, Address, sflz) values "
                   "('001', '张三', '男', '025-1', '139', 'z@x.cn', '中山路', 0)");
        // This is the person picked below. Every value differs from that of 001, so a pick that
        // took the wrong row would show in each compared field.
        db.execute("insert into baseinfo (BID, Name, Sex, Phone1, Mobile, Email, sflz) values "
                   "('002', '李四', '女', '025-2', '138', 'l@x.cn', 0)");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmsystemsearch", [&](QDialog& picker) {
            auto* view = picker.findChild<QTableView*>("DBGridEH");
            // Rows count from 0, so this is the second person. Choosing the first would not tell a
            // real selection from a default one.
            view->setCurrentIndex(view->model()->index(1, 0));
            press(picker, "SelectBtn");
            return picker.result();
        });
        script.on("Tfrmtxl_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("新增人员通讯录"));
                QVERIFY(!dialog.findChild<QLineEdit*>("IDEdt"));
                auto* select = dialog.findChild<QAbstractButton*>("BtnSelect");
                QVERIFY(select);
                QCOMPARE(select->toolTip(), QStringLiteral("点击选择"));
                // The fields filled in beforehand fall into two groups: name and e-mail must be
                // overwritten by the pick, while home phone, QQ and memo must survive it.
                keyIn(dialog, "NameEdt", "旧名");
                keyIn(dialog, "HousePhoneEdt", "8888");
                keyIn(dialog, "QQEdt", "10001");
                keyIn(dialog, "MemoEdt", "老同学");
                keyIn(dialog, "EmailEdt", "old@x.cn");
                press(dialog, "BtnSelect");
                QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("李四"));
                QCOMPARE(combo(dialog, "SexCmb"), QStringLiteral("女"));
                // The person's Phone1 becomes the office phone; the home phone has no source in
                // the pick and keeps 8888.
                QCOMPARE(field(dialog, "BussPhoneEdt"), QStringLiteral("025-2"));
                QCOMPARE(field(dialog, "MoblePhoneEdt"), QStringLiteral("138"));
                QCOMPARE(field(dialog, "EmailEdt"), QStringLiteral("l@x.cn"));
                QCOMPARE(field(dialog, "HousePhoneEdt"), QStringLiteral("8888"));
                QCOMPARE(field(dialog, "QQEdt"), QStringLiteral("10001"));
                QCOMPARE(field(dialog, "MemoEdt"), QStringLiteral("老同学"));
                saveScreenshot(dialog, "address_entry.png");
                press(dialog, "BtnSave");
                QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
                QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));
            });
        });
        inModule(script, addressBook(), [&](SubrecordListWindow& window) { press(window, "AddBtn"); });
        // Joins the eight columns into one text so that one comparison covers them. In SQL a null
        // makes the whole joined text null, so a column that was not stored fails the check too.
        QCOMPARE(db.scalar("select name || '|' || sex || '|' || OfficePhone || '|' || HomePhone || '|' || MobilePhone "
                           "|| '|' || OICQ || '|' || Email || '|' || Memo from address")
                     .toString(),
            QStringLiteral("李四|女|025-2|8888|138|10001|l@x.cn|老同学"));
    }

    void the_name_is_required_and_holds_no_quote_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // A name of two blanks has to be refused like an empty one; a plain test for an empty text
        // would let it through.
        QTest::newRow("empty") << "  "
                               << "请填写姓名！";
        QTest::newRow("quote") << "O'Neil"
                               << "姓名中不能出现引号！";
    }

    void the_name_is_required_and_holds_no_quote()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmtxl_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                keyIn(dialog, "NameEdt", name);
                keyIn(dialog, "MoblePhoneEdt", "139");
                press(dialog, "BtnSave");
                QCOMPARE(messages.lastText(), message);
                QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
                // focusWidget() names the child that holds the dialog's focus even when the dialog
                // is not the active window, so the check does not depend on the desktop.
                QCOMPARE(dialog.focusWidget(), dialog.findChild<QWidget*>("NameEdt"));
                // A refused save leaves the other fields as typed, so only the name has to be
                // entered again.
                QCOMPARE(field(dialog, "MoblePhoneEdt"), QStringLiteral("139"));
            });
        });
        inModule(script, addressBook(), [&](SubrecordListWindow& window) { press(window, "AddBtn"); });
        // The message alone does not prove the refusal; the table must have stayed empty as well.
        QCOMPARE(folder.db().scalar("select count(*) from address").toInt(), 0);
    }

    // Two entries share one name and differ only in the mobile number, so a change made by name
    // would hit both. The numbers go from 139 and 138 after adding to 139 and 137 after the edit,
    // and to 137 alone after the delete.
    void same_names_stay_two_and_edit_and_delete_touch_only_their_row()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ScriptedMessages messages;
        // Meant for the delete question at the end. A question asked earlier would use the answer
        // up, and the delete would then fail the test for want of one.
        messages.answerNext(true);
        DialogScript script;
        int opened = 0;
        script.on("Tfrmtxl_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                // Adding and editing open the same dialog, so one handler serves both and tells
                // them apart by counting: the first opening adds, the second edits.
                if (++opened == 1) {
                    for (const char* mobile : { "139", "138" }) {
                        keyIn(dialog, "NameEdt", "王芳");
                        dialog.findChild<QComboBox*>("SexCmb")->setCurrentText("女");
                        keyIn(dialog, "MoblePhoneEdt", mobile);
                        press(dialog, "BtnSave");
                        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
                        // Add stays open and starts again empty.
                        QCOMPARE(field(dialog, "NameEdt"), QString());
                        QCOMPARE(field(dialog, "MoblePhoneEdt"), QString());
                        QCOMPARE(combo(dialog, "SexCmb"), QString());
                    }
                    // Two saves have not accepted the dialog: its result is still Rejected, the
                    // value a QDialog starts with.
                    QCOMPARE(dialog.result(), int(QDialog::Rejected));
                    return;
                }
                QCOMPARE(dialog.windowTitle(), QStringLiteral("修改人员通讯录"));
                QCOMPARE(field(dialog, "MoblePhoneEdt"), QStringLiteral("138"));
                keyIn(dialog, "MoblePhoneEdt", "137");
                press(dialog, "BtnSave");
                QCOMPARE(messages.lastText(), QStringLiteral("修改成功！"));
                QCOMPARE(dialog.result(), int(QDialog::Accepted));
            });
        });
        inModule(script, addressBook(), [&](SubrecordListWindow& window) {
            press(window, "AddBtn");
            QCOMPARE(column(window, "address.MobilePhone"), (QStringList { "139", "138" }));
            // Row 1 is the second entry, with 138; the edit handler checks that number before
            // changing it to 137.
            window.grid()->selectRow(1);
            press(window, "EditBtn");
            QCOMPARE(column(window, "address.MobilePhone"), (QStringList { "139", "137" }));
            window.grid()->selectRow(0);
            press(window, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("确实要删除选中的这条通讯录数据吗？"));
            QCOMPARE(column(window, "address.MobilePhone"), QStringList { "137" });
            saveScreenshot(window, "address_book.png");
            // The footer has to follow the delete: one row is left, so the count beside the label
            // is 1.
            QCOMPARE(window.model()->footerText(0), QStringLiteral("合计："));
            QCOMPARE(window.model()->footerText(1), QStringLiteral("1"));
        });
        QCOMPARE(joinedRows(db, "select name || MobilePhone from address order by id"), QStringLiteral("王芳137"));
    }

    void empty_lists_say_so_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("texts");
        // The texts stand in the order in which the test presses the buttons: edit, delete, print,
        // export.
        QTest::newRow("address book") << "TfrmTXL"
                                      << QStringList { "表格内没有要修改的人员通讯录数据！",
                                             "表格内没有要删除的人员通讯录数据！", "没有要打印的数据！",
                                             "表格内没有要导出的数据！" };
        QTest::newRow("daily notes") << "TfrmRCJS"
                                     << QStringList { "表格内没有要修改的日常记事数据！",
                                            "表格内没有要删除的日常记事数据！", "没有要打印的数据！",
                                            "表格内没有要导出的数据！" };
    }

    void empty_lists_say_so()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, texts);
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, list == "TfrmTXL" ? addressBook() : dailyNotes(), [&](SubrecordListWindow& window) {
            for (const char* button : { "EditBtn", "DeleteBtn", "PrintBtn", "ToExcelBtn" })
                press(window, button);
        });
        QStringList shown;
        // The whole record is compared, so a button that gave no message, or two, would fail the
        // test as surely as a wrong text.
        for (const auto& message : messages.shown())
            shown << message.text;
        QCOMPARE(shown, texts);
        // Only the list itself was opened: each button noticed the empty table before bringing up
        // an entry, preview or file dialog.
        QCOMPARE(script.opened(), QStringList { list });
    }

    void searching_sex_exactly_finds_only_that_text()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addAddress(db, "甲", "男");
        addAddress(db, "乙", "女");
        // This row tells the two ways of matching apart. It contains the searched 男 but is not
        // equal to it, so the exact search gives 甲 and 丁, the other 甲, 丙 and 丁.
        addAddress(db, "丙", "男性");
        addAddress(db, "丁", "男");
        ScriptedMessages messages;
        DialogScript script;
        // The handler captures this by reference, so it is registered once and follows the value
        // set before each press.
        bool exact = true;
        script.on("Tfrmtxl_search", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("查找"));
                search(dialog, "性别", exact, "男");
            });
        });
        inModule(script, addressBook(), [&](SubrecordListWindow& window) {
            press(window, "SearchBtn");
            QCOMPARE(column(window, "address.name"), (QStringList { "甲", "丁" }));
            exact = false;
            press(window, "SearchBtn");
            QCOMPARE(column(window, "address.name"), (QStringList { "甲", "丙", "丁" }));
            // Refreshing drops the search condition, so all four rows are back.
            press(window, "RefreshBtn");
            QCOMPARE(column(window, "address.name").size(), 4);
        });
    }

    void a_sort_is_kept_by_printing_and_export_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("count"); // what Meo_hj prints
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fileName");
        // The count is the summary line expected in the printed report, and the file name is the
        // one proposed for the export, without its extension.
        QTest::newRow("address book") << "TfrmTXL"
                                      << "人员数：3"
                                      << "确实要导出通讯录信息到EXCEL文件吗？"
                                      << "通讯录信息";
        QTest::newRow("daily notes") << "TfrmRCJS"
                                     << "记录数：3"
                                     << "确实要导出日常记事信息到EXCEL文件吗？"
                                     << "日常记事资料";
    }

    void a_sort_is_kept_by_printing_and_export()
    {
        QFETCH(QString, list);
        QFETCH(QString, count);
        QFETCH(QString, question);
        QFETCH(QString, fileName);
        bool addresses = list == "TfrmTXL";
        TestProgramFolder folder;
        Database& db = folder.db();
        // Listed in id order 乙 甲 丙; sorted by the third column: 丙 甲 乙.
        addAddress(db, "乙", "女", "139");
        addAddress(db, "甲", "男", "138");
        addAddress(db, "丙", "男", "137");
        addNote(db, "2026-01-02", "工作", "乙");
        addNote(db, "2026-01-01", "会议", "甲");
        addNote(db, "2025-12-31", "工作", "丙");
        ScriptedMessages messages;
        DialogScript script;
        QString pdfText;
        // The preview is written to a PDF and read back, so the order is checked in the output
        // itself and not in the grid. The cast relies on the script's name belonging to that
        // dialog class.
        script.on("ReportPreviewDialog", [&](QDialog& dialog) {
            QString pdf = QDir(folder.path()).filePath("list.pdf");
            static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
            pdfText = ::pdfText(pdf);
            return int(QDialog::Rejected);
        });
        QString target = QDir(folder.path()).filePath("list.xlsx");
        QString proposed;
        script.on("QFileDialog", [&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            // Read before selectFile replaces it, as this is the name the program proposed. The
            // export itself goes into the test's temporary folder.
            proposed = files.selectedFiles().value(0);
            files.selectFile(target);
            return int(QDialog::Accepted);
        });
        inModule(script, addresses ? addressBook() : dailyNotes(), [&](SubrecordListWindow& window) {
            // One toggle sorts upwards. The numbers 137, 138, 139 and the dates 2025-12-31,
            // 2026-01-01, 2026-01-02 both give 丙 甲 乙, which differs from the id order, so an
            // output that ignored the sort would be noticed.
            window.model()->toggleSortLevel(addresses ? 4 : 0); // 手机号码 / 记事日期
            press(window, "PrintBtn");
            // The first answer accepts the export question checked below; a question after it gets
            // a no.
            messages.answerNext(true);
            messages.answerNext(false);
            press(window, "ToExcelBtn");
        });
        qsizetype first = pdfText.indexOf("丙");
        qsizetype second = pdfText.indexOf("甲");
        qsizetype third = pdfText.indexOf("乙");
        // A name that is missing has position -1, which breaks the rising order or the first
        // condition, so this also proves that all three were printed.
        QVERIFY2(first >= 0 && first < second && second < third, qPrintable(pdfText));
        QVERIFY(pdfText.contains(count));
        // The export question is the first message recorded, so printing before it raised none.
        QCOMPARE(messages.shown().value(0).text, question);
        QCOMPARE(QFileInfo(proposed).fileName(), fileName + ".xlsx");
        SheetContent sheet = SheetReader::read(target);
        // The name is the first column of the address sheet and the title the third of the notes
        // sheet. Row 0 holds the headings, so reading starts at row 1.
        int titleColumn = addresses ? 0 : 2;
        QStringList exported;
        for (int row = 1; row < sheet.rowCount(); ++row)
            exported << sheet.text(row, titleColumn);
        QCOMPARE(exported, (QStringList { "丙", "甲", "乙" }));
    }

    void notes_keep_the_date_and_lines_and_the_focus_goes_to_the_category()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmrcjs_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                // Made visible so that the checks below see where the focus lands; hide() takes
                // this back at the end of the handler.
                dialog.show();
                QCOMPARE(dialog.windowTitle(), QStringLiteral("新增日常记事"));
                QCOMPARE(dialog.focusWidget(), dialog.findChild<QWidget*>("Edtleibie"));
                QCOMPARE(field(dialog, "DTjsrq"), kToday.toString("yyyy-MM-dd"));
                // Typed without leading zeros on purpose: the field has to turn 2026-3-8 into
                // 2026-03-08, which is also the form read from the database.
                keyIn(dialog, "DTjsrq", "2026-3-8");
                keyIn(dialog, "Edtleibie", "会议");
                // The category is filled but the title is not, so the save is refused and the
                // focus moves to the title.
                press(dialog, "BtnSave");
                QCOMPARE(messages.lastText(), QStringLiteral("请填写标题！"));
                QCOMPARE(dialog.focusWidget(), dialog.findChild<QWidget*>("Edtbiaoti"));
                // Saves the same note twice. After each save the texts are empty and the focus is
                // back on the category, but the date stays, so the second pass does not type it
                // again.
                for (int i = 0; i < 2; ++i) {
                    keyIn(dialog, "Edtleibie", "会议");
                    keyIn(dialog, "Edtbiaoti", "周会");
                    auto* note = dialog.findChild<QPlainTextEdit*>("Edtnerong");
                    note->setFocus();
                    // The blanks at both ends must be gone once stored, while the line break made
                    // by the Return key must remain.
                    note->insertPlainText("  第一项");
                    QTest::keyClick(note, Qt::Key_Return);
                    note->insertPlainText("第二项 ");
                    press(dialog, "BtnSave");
                    QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
                    QCOMPARE(field(dialog, "DTjsrq"), QStringLiteral("2026-03-08"));
                    QCOMPARE(field(dialog, "Edtleibie"), QString());
                    QCOMPARE(field(dialog, "Edtbiaoti"), QString());
                    QVERIFY(note->toPlainText().isEmpty());
                    QCOMPARE(dialog.focusWidget(), dialog.findChild<QWidget*>("Edtleibie"));
                }
                saveScreenshot(dialog, "notes_entry.png");
                dialog.hide();
            });
        });
        inModule(script, dailyNotes(), [&](SubrecordListWindow& window) {
            press(window, "AddBtn");
            QCOMPARE(column(window, "daily.DailyTitle"), (QStringList { "周会", "周会" }));
        });
        // A fresh archive numbers its notes from 1. The first note shows the trimmed text, the
        // second that the kept date was saved as well.
        QCOMPARE(folder.db().scalar("select Memo from daily where id=1").toString(), QStringLiteral("第一项\n第二项"));
        QCOMPARE(folder.db().scalar("select DailyDate from daily where id=2").toString(), QStringLiteral("2026-03-08"));
    }

    void a_date_search_includes_both_days_and_editing_closes()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The notes lie the day before the range, on its first day, on its last day and the day
        // after, so a comparison that left out either end would lose a row.
        addNote(db, "2026-01-01", "工作", "元旦前");
        addNote(db, "2026-01-02", "工作", "第一天");
        addNote(db, "2026-01-05", "会议", "最后一天");
        addNote(db, "2026-01-06", "会议", "之后");
        ScriptedMessages messages;
        messages.answerNext(true);
        DialogScript script;
        script.on("Tfrmrcjs_search", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("日常记事信息查询"));
                // isVisibleTo tells whether the field would show together with the dialog, whether
                // or not the dialog is on the screen. The date fields appear only once the date is
                // the chosen condition.
                QVERIFY(!dialog.findChild<QWidget*>("DTP1")->isVisibleTo(&dialog));
                auto* items = dialog.findChild<QComboBox*>("TiaoJianCmb");
                QCOMPARE(items->count(), 4);
                items->setCurrentIndex(items->findText("记事日期"));
                QVERIFY(dialog.findChild<QWidget*>("DTP1")->isVisibleTo(&dialog));
                dialog.findChild<DateLineEdit*>("DTP1")->setDate(QDate(2026, 1, 2));
                dialog.findChild<DateLineEdit*>("DTP2")->setDate(QDate(2026, 1, 5));
                press(dialog, "SearchBtn");
            });
        });
        script.on("Tfrmrcjs_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("修改日常记事"));
                QCOMPARE(field(dialog, "Edtbiaoti"), QStringLiteral("最后一天"));
                QCOMPARE(field(dialog, "DTjsrq"), QStringLiteral("2026-01-05"));
                keyIn(dialog, "Edtleibie", "总结");
                press(dialog, "BtnSave");
                QCOMPARE(messages.lastText(), QStringLiteral("修改成功！"));
                // Saving an edit accepts the dialog, unlike adding, which stays open for the next
                // entry.
                QCOMPARE(dialog.result(), int(QDialog::Accepted));
            });
        });
        inModule(script, dailyNotes(), [&](SubrecordListWindow& window) {
            press(window, "SearchBtn");
            QCOMPARE(column(window, "daily.DailyTitle"), (QStringList { "第一天", "最后一天" }));
            // Row 1 of the found rows is 最后一天, while the second note of the whole table is 第一天.
            // The handler's check of the title thus shows that the row is taken from the search
            // result.
            window.grid()->selectRow(1);
            press(window, "EditBtn");
            // The search still holds after the edit: the same two notes are listed, one with its
            // new category.
            QCOMPARE(column(window, "daily.DailyType"), (QStringList { "工作", "总结" }));
            window.grid()->selectRow(0);
            press(window, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("确实要删除选中的这条日常记事数据吗？"));
        });
        // The deleted note is the first of the found ones. 元旦前, the first of the whole table, is
        // still there, and so is the note after the range.
        QCOMPARE(joinedRows(db, "select DailyTitle from daily order by id"), QStringLiteral("元旦前,最后一天,之后"));
    }
};

// Supplies main() with a widget application. The generated moc source has to be included here
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(AddressBookDailyNotesTest)
#include "tst_addressbook_dailynotes.moc"
