/*
 * Runs the contract list and the dialogs it opens against a TestProgramFolder database, then
 * checks the grid, the messages, the stored rows and the exported or printed files. inContracts()
 * opens the list and hands it to a step; the DialogScript answers further dialogs by their names
 * while that step is still running. Handlers must therefore be registered before inContracts() is
 * called, and message answers queued before the button that raises the question. Once
 * inContracts() returns, the list is finished and its effects can be read from the database or
 * from disk.
 */
#include "access/Rights.h"
#include "base/ui/DateLineEdit.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "report/ui/ReportPreviewDialog.h"
#include "sheet/SheetReader.h"
#include "subrecords/ui/SubrecordCommands.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/PdfText.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

// A value of 1 for sflz marks the person as resigned.
void addStaff(Database& db, const QString& bid, const QString& name, const QString& employDate, int sflz = 0)
{
    StaffRow(bid, name).set("EmployDate", employDate).set("sflz", sflz).addTo(db);
}

// The id is left to the database. After the three contracts of fill(), the next one added gets id
// 4, which a later test relies on.
void addContract(Database& db, const QString& bid, const QString& start, const QString& end)
{
    db.execute(QStringLiteral("insert into ldht (BID, StartDate, EndDate) values (?, ?, ?)"), { bid, start, end });
}

// Number, start date and end date each put the three contracts in a different order: 001, 002, 003
// by number; 002, 001, 003 by start; 001, 003, 002 by end. A sort on the wrong column therefore
// shows. Keep this when changing a date.
void fill(Database& db)
{
    addStaff(db, "001", "张三", "2010-05-01");
    addStaff(db, "002", "李四", "2012-07-01");
    addStaff(db, "003", "王五", "2015-01-01");
    addContract(db, "001", "2019-01-01", "2021-12-31");
    addContract(db, "002", "2018-03-01", "2023-02-28");
    addContract(db, "003", "2020-06-01", "2022-05-31");
}

// A missing button marks the test as failed, but QVERIFY2 returns from this helper alone and the
// caller carries on with its next line.
void press(QWidget& window, const QString& name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

// setText() doesn't emit editingFinished by itself. The signal is sent by hand so that the dialog
// checks and reformats the entry as if the user had left the field.
void type(QWidget& window, const QString& name, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setText(text);
    emit edit->editingFinished();
}

// A missing field gives a visible marker instead of an empty text, so a check for an empty field
// can't pass because the field is gone.
QString field(QWidget& window, const QString& name)
{
    auto* edit = window.findChild<QLineEdit*>(name);
    return edit ? edit->text() : QStringLiteral("<none>");
}

QStringList column(SubrecordListWindow& window, const QString& field)
{
    // Loads the remaining rows first; otherwise rowCount() might cover just a part of the list.
    window.model()->fetchAll();
    QStringList values;
    for (int row = 0; row < window.model()->rowCount(); ++row)
        values << window.model()->value(row, field).toString();
    return values;
}

// Runs a dialog's checks (a failed one returns early) and then answers as the dialog decided.
int checked(QDialog& dialog, const std::function<void()>& checks)
{
    checks();
    // The checks sit in a function without a result because a failing QCOMPARE returns no value,
    // whereas a dialog handler must return an int. After such an early return the dialog is still
    // undecided, and result() is then normally Rejected.
    return dialog.result();
}

// Runs the contract list with one step inside it.
void inContracts(DialogScript& script, std::function<void(SubrecordListWindow&)> step)
{
    // The step is copied into the handler, since the script keeps it beyond this call. The cast
    // trusts the dialog name: what opens as Tfrmldht has to be a SubrecordListWindow.
    script.on("Tfrmldht", [step](QDialog& dialog) {
        step(static_cast<SubrecordListWindow&>(dialog));
        return int(QDialog::Rejected);
    });
    openContracts(nullptr);
}

} // namespace

class ContractWindowTest : public QObject {
    Q_OBJECT

private slots:
    void lists_contracts_with_their_employee_and_a_footer()
    {
        TestProgramFolder folder;
        fill(folder.db());
        // A resigned employee's contract stays in the list, unlike in the statistics of staff. It
        // is the fourth row and is included in the footer's count.
        addStaff(folder.db(), "004", "赵六", "2016-01-01", 1);
        addContract(folder.db(), "004", "2016-01-01", "2017-01-01");
        addContract(folder.db(), "999", "2016-01-01", "2017-01-01"); // no employee: not listed
        DialogScript script;
        inContracts(script, [](SubrecordListWindow& window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("劳动合同管理"));
            QCOMPARE(column(window, "ldht.BID"), (QStringList { "001", "002", "003", "004" }));
            QCOMPARE(window.model()->footerText(0), QStringLiteral("合计:"));
            QCOMPARE(window.model()->footerText(1), QStringLiteral("4"));
            QCOMPARE(window.model()->columns().size(), size_t(17)); // the 16 of the design and 试用期至
            window.resize(1100, 400);
            saveScreenshot(window, "contracts.png");
        });
    }

    void each_sub_right_refuses_its_command_data()
    {
        // Pairs a column of the operator table with the button it governs. A new row is enough to
        // cover another right, provided its button leads to nothing but the refusal.
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("button");
        QTest::newRow("add") << "hetong_add"
                             << "AddBtn";
        QTest::newRow("edit") << "hetong_edit"
                              << "EditBtn";
        QTest::newRow("delete") << "hetong_delete"
                                << "DeleteBtn";
        QTest::newRow("design") << "hetong_edit_report"
                                << "PrintEditBtn";
    }

    void each_sub_right_refuses_its_command()
    {
        QFETCH(QString, right);
        QFETCH(QString, button);
        TestProgramFolder folder;
        fill(folder.db());
        // A column name can't be bound as a query value, so it is put into the statement as text.
        // It comes from the fixed rows above.
        folder.db().execute(QStringLiteral("update operator set %1=0 where username='管理员'").arg(right));
        ScriptedMessages messages;
        DialogScript script;
        inContracts(script, [&](SubrecordListWindow& window) { press(window, button); });
        // The list is the one dialog opened: the refusal comes before the entry dialog or the
        // report designer could appear. The row count below shows that nothing was deleted either.
        QCOMPARE(script.opened(), QStringList { "Tfrmldht" });
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), kNoRightMessage);
        QCOMPARE(folder.db().scalar("select count(*) from ldht").toInt(), 3);
    }

    void the_entry_dialog_fills_from_the_picker_checks_dates_and_stays_open()
    {
        TestProgramFolder folder;
        fill(folder.db());
        // Renames the employment date in the field settings. Both the label of the entry dialog
        // and the third grid column must take up the new caption.
        folder.db().execute("update zdsz set zd_name='入职日期', sg=0 where biao='baseinfo' and zd='EmployDate'");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmsystemsearch", [&](QDialog& picker) {
            auto* view = picker.findChild<QTableView*>("DBGridEH");
            // Row 1 is the second employee, 002. Taking a row other than the first shows that the
            // picker passes on the selected one.
            view->setCurrentIndex(view->model()->index(1, 0));
            press(picker, "SelectBtn");
            return picker.result();
        });
        script.on("Tfrmldht_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("劳动合同信息录入"));
                QCOMPARE(dialog.findChild<QLabel*>("Lblrbdwsj")->text(), QStringLiteral("入职日期"));
                press(dialog, "SearchBtn");
                QCOMPARE(field(dialog, "IDEdt"), QStringLiteral("002"));
                QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("李四"));
                QCOMPARE(field(dialog, "InDateEdt"), QStringLiteral("2012-07-01"));
                // Single digits are accepted and padded once the field is left.
                type(dialog, "StartDateEdt", "2023-3-1");
                QCOMPARE(field(dialog, "StartDateEdt"), QStringLiteral("2023-03-01"));
                // 30 February has the right shape but doesn't exist, so the field must check the
                // calendar and not just the pattern.
                type(dialog, "EndDateEdt", "2026-2-30");
                QCOMPARE(messages.lastText(), QStringLiteral("请输入正确的日期格式！如：2008-08-08"));
                // Slashes are accepted as separators. The last check of this test finds the date
                // stored with dashes, as 2026-02-28.
                type(dialog, "EndDateEdt", "2026/2/28");
                type(dialog, "End1Edt", "");
                saveScreenshot(dialog, "contract_entry.png");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("劳动合同资料录入成功！"));
                // After saving, the fields are emptied for the next contract.
                QVERIFY(field(dialog, "IDEdt").isEmpty());
                QVERIFY(field(dialog, "StartDateEdt").isEmpty());
            });
        });
        inContracts(script, [&](SubrecordListWindow& window) {
            press(window, "AddBtn");
            // The list shows the new contract at its end as soon as the entry dialog returns. 002
            // now has two contracts.
            QCOMPARE(column(window, "ldht.BID"), (QStringList { "001", "002", "003", "002" }));
            QCOMPARE(window.model()->columns()[2].caption, QStringLiteral("入职日期"));
        });
        QCOMPARE(folder.db().scalar("select EndDate from ldht where id=4").toString(), QStringLiteral("2026-02-28"));
    }

    void adding_after_a_search_reruns_the_search_keeping_the_sort()
    {
        TestProgramFolder folder;
        fill(folder.db());
        DialogScript script;
        ScriptedMessages messages;
        script.on("Tfrmldht_search", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                dialog.findChild<QComboBox*>("TiaoJianCmb")->setCurrentText("签订劳动合同时间");
                // Choosing a date criterion swaps the text field for the two date fields.
                // isVisibleTo() asks about the field relative to its dialog, so the answer doesn't
                // depend on the dialog itself being on screen.
                QVERIFY(dialog.findChild<DateLineEdit*>("DTP1")->isVisibleTo(&dialog));
                QVERIFY(!dialog.findChild<QLineEdit*>("SearchStrEdt")->isVisibleTo(&dialog));
                // Both limits are the exact start dates of a contract, 001 and 003, so the search
                // has to include its ends. 002 started in 2018 and falls outside.
                dialog.findChild<DateLineEdit*>("DTP1")->setDate(QDate(2019, 1, 1));
                dialog.findChild<DateLineEdit*>("DTP2")->setDate(QDate(2020, 6, 1));
                press(dialog, "SearchBtn");
            });
        });
        script.on("Tfrmldht_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                // The first new contract starts inside the searched range and the second after it.
                // If the list reran the search, it gains one row; if it simply reloaded, it would
                // gain two. Saving twice also needs the dialog to stay open.
                for (auto [bid, start] : { std::pair { "003", "2019-05-05" }, std::pair { "002", "2024-01-01" } }) {
                    type(dialog, "IDEdt", bid);
                    type(dialog, "StartDateEdt", start);
                    type(dialog, "EndDateEdt", "2030-01-01");
                    press(dialog, "SureBtn");
                }
            });
        });
        inContracts(script, [&](SubrecordListWindow& window) {
            press(window, "SearchBtn");
            QCOMPARE(column(window, "ldht.BID"), (QStringList { "001", "003" }));
            window.model()->toggleSortLevel(0);
            // The first call sorts ascending, the second turns the order round.
            window.model()->toggleSortLevel(0); // 编号, descending
            press(window, "AddBtn");
            QCOMPARE(column(window, "ldht.BID"), (QStringList { "003", "003", "001" }));
            QCOMPARE(window.model()->footerText(1), QStringLiteral("3"));
            // Refreshing drops both the search and the sort, so all five contracts return in the
            // order they were entered.
            press(window, "RefreshBtn");
            QCOMPARE(column(window, "ldht.BID"), (QStringList { "001", "002", "003", "003", "002" }));
        });
        // One message for each of the two saves, and none from searching or refreshing.
        QCOMPARE(messages.shown().size(), 2);
    }

    void editing_fills_from_the_row_and_closes_after_saving()
    {
        TestProgramFolder folder;
        fill(folder.db());
        ScriptedMessages messages;
        DialogScript script;
        // Editing uses the same dialog as adding, told apart by its title and by what it locks.
        script.on("Tfrmldht_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("劳动合同信息修改"));
                // With the picker hidden and the number read-only, an edit can't move the contract
                // to another employee.
                QVERIFY(!dialog.findChild<QPushButton*>("SearchBtn")->isVisibleTo(&dialog));
                QVERIFY(dialog.findChild<QLineEdit*>("IDEdt")->isReadOnly());
                QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("李四"));
                QCOMPARE(field(dialog, "InDateEdt"), QStringLiteral("2012-07-01"));
                QCOMPARE(field(dialog, "EndDateEdt"), QStringLiteral("2023-02-28"));
                type(dialog, "Start1Edt", "2023-03-01");
                type(dialog, "End1Edt", "2026-02-28");
                press(dialog, "SureBtn");
            });
        });
        inContracts(script, [&](SubrecordListWindow& window) {
            window.grid()->view()->setCurrentIndex(window.model()->index(1, 0));
            emit window.grid()->rowActivated(1); // a double-click on the row
            // Read without refreshing by hand: the list has already taken over the saved value,
            // and the row has kept its place.
            QCOMPARE(window.model()->value(1, "ldht.End1").toString(), QStringLiteral("2026-02-28"));
        });
        QCOMPARE(messages.lastText(), QStringLiteral("该人员的劳动合同信息修改成功！"));
    }

    void a_contract_of_a_resigned_employee_cannot_be_edited()
    {
        TestProgramFolder folder;
        fill(folder.db());
        // The employee resigns after the contract was made. The contract is still listed and opens
        // for editing, but saving looks for an employed person with this number and name and finds
        // none.
        folder.db().execute("update baseinfo set sflz=1 where BID='003'");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmldht_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                type(dialog, "EndDateEdt", "2030-01-01");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("编号与姓名不匹配，请检查！"));
                QCOMPARE(messages.shown().last().caption, QStringLiteral("错误"));
            });
        });
        inContracts(script, [&](SubrecordListWindow& window) {
            window.grid()->view()->setCurrentIndex(window.model()->index(2, 0));
            press(window, "EditBtn");
        });
        // The old end date is still stored, so the refusal came before anything was written.
        QCOMPARE(
            folder.db().scalar("select EndDate from ldht where BID='003'").toString(), QStringLiteral("2022-05-31"));
    }

    void deleting_asks_with_the_name_and_removes_only_that_row()
    {
        TestProgramFolder folder;
        fill(folder.db());
        ScriptedMessages messages;
        DialogScript script;
        inContracts(script, [&](SubrecordListWindow& window) {
            window.grid()->view()->setCurrentIndex(window.model()->index(1, 0));
            // The refusal is tried first on the same row; the list must still hold three contracts
            // before the second attempt is confirmed.
            messages.answerNext(false);
            press(window, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("确实要删除〖李四〗的本条劳动合同记录吗？"));
            QCOMPARE(column(window, "ldht.BID").size(), 3);
            messages.answerNext(true);
            press(window, "DeleteBtn");
            QCOMPARE(column(window, "ldht.BID"), (QStringList { "001", "003" }));
        });
        // The contract goes, but the employee it belonged to stays.
        QCOMPARE(folder.db().scalar("select count(*) from baseinfo where BID='002'").toInt(), 1);
    }

    void empty_lists_refuse_edit_delete_print_export_and_say_when_nothing_is_due()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript script;
        // fill() isn't called here, so the list has no rows and no current row. Each command has
        // to answer with its message alone.
        inContracts(script, [&](SubrecordListWindow& window) {
            for (const char* button : { "EditBtn", "DeleteBtn", "PrintBtn", "ExportBtn" })
                press(window, button);
            // List 0 is the contract itself; 1 to 5 are its first to fifth renewal, in the order
            // of the texts expected below.
            for (int list = 0; list < 6; ++list)
                window.showDue(list);
        });
        QStringList texts;
        for (const auto& shown : messages.shown())
            texts << shown.text;
        // Compared as one list, so a message that is missing, repeated or out of order fails too.
        QCOMPARE(texts,
            (QStringList { "没有要修改的劳动合同资料！", "没有要删除的劳动合同资料！", "没有要打印的数据！",
                "表格内没有要导出的数据！", "没有即将到期的人员劳动合同！", "没有即将到期的第一次续签合同！",
                "没有即将到期的第二次续签合同！", "没有即将到期的第三次续签合同！", "没有即将到期的第四次续签合同！",
                "没有即将到期的第五次续签合同！" }));
        QCOMPARE(script.opened(), QStringList { "Tfrmldht" });
    }

    void export_writes_the_rows_titles_and_order_the_grid_shows()
    {
        TestProgramFolder folder;
        fill(folder.db());
        // Puts a text into the column that is hidden below, so that this column isn't empty
        // anyway.
        folder.db().execute("update ldht set Cizhi='合同期满' where BID='002'");
        folder.db().execute("update zdsz set zd_name='入职日期', sg=0 where biao='baseinfo' and zd='EmployDate'");
        ScriptedMessages messages;
        DialogScript script;
        QString target = QDir(folder.path()).filePath("合同.xlsx");
        QString proposed;
        script.on("QFileDialog", [&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            proposed = files.selectedFiles().value(0);
            files.selectFile(target);
            return int(QDialog::Accepted);
        });
        QList<QStringList> shown;
        inContracts(script, [&](SubrecordListWindow& window) {
            window.model()->toggleSortLevel(4); // 劳动合同终止时间
            // By end date, descending: 002 (2023-02-28), 003 (2022-05-31), 001 (2021-12-31).
            window.model()->toggleSortLevel(4); // descending
            QTableView* view = window.grid()->view();
            view->setColumnHidden(15, true); // 辞职说明 hidden
            view->setColumnHidden(16, true); // 试用期至 hidden
            // Moves a column on screen without changing its logical number: position 0 now shows
            // column 1, and position 1 shows column 0.
            view->horizontalHeader()->moveSection(1, 0); // 姓名 first
            // Answers for two questions, queued in order: yes to exporting, no to opening the
            // result.
            messages.answerNext(true);
            messages.answerNext(false);
            press(window, "ExportBtn");
            // The hidden columns 15 and 16 still occupy the last two positions, so positions 0 to
            // 14 are the 15 visible ones. The texts are gathered as shown[column][row], in the
            // order seen on screen.
            for (int visual = 0; visual < 15; ++visual) {
                int logical = view->horizontalHeader()->logicalIndex(visual);
                QStringList row;
                for (int r = 0; r < window.model()->rowCount(); ++r)
                    row << window.model()->text(r, logical);
                shown << row;
            }
        });
        QCOMPARE(messages.shown().value(0).text, QStringLiteral("确实要导出劳动合同信息到EXCEL文件吗？"));
        QCOMPARE(messages.lastText(), QStringLiteral("数据导出成功！现在要打开查看吗？"));
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("劳动合同管理资料.xlsx"));
        QVERIFY(QFileInfo(proposed).dir() == QDir(folder.context().folder().excelFolder()));

        SheetContent sheet = SheetReader::read(target);
        QCOMPARE(sheet.rowCount(), 4);
        QCOMPARE(sheet.columnCount(), 15);
        QCOMPARE(sheet.text(0, 0), QStringLiteral("姓名"));
        QCOMPARE(sheet.text(0, 1), QStringLiteral("编号"));
        QCOMPARE(sheet.text(0, 2), QStringLiteral("入职日期"));
        QCOMPARE(sheet.text(0, 4), QStringLiteral("劳动合同终止时间"));
        QCOMPARE(sheet.cell(1, 4), QVariant(QDate(2023, 2, 28))); // a real date cell
        for (int c = 0; c < 15; ++c) {
            // The sheet has its titles in row 0, so sheet row r matches entry r - 1 of the texts
            // taken from the grid.
            for (int r = 1; r < 4; ++r)
                QCOMPARE(sheet.text(r, c), shown[c][r - 1]);
        }
        // Position 1 holds the employee numbers since the move. This pins the sort itself, which
        // the loop above can't do because it compares the sheet only with the grid.
        QCOMPARE(shown[1], (QStringList { "002", "003", "001" }));
    }

    void printing_prints_the_listed_rows_in_the_grid_order_with_the_captions_in_force()
    {
        TestProgramFolder folder;
        fill(folder.db());
        folder.db().execute("update zdsz set zd_name='入职日期', sg=0 where biao='baseinfo' and zd='EmployDate'");
        DialogScript script;
        QString pdfText;
        QString pdf = QDir(folder.path()).filePath("ldht.pdf");
        script.on("ReportPreviewDialog", [&](QDialog& dialog) {
            // The PDF is made and read while the preview is still open, then the preview is
            // closed. The colons pick the helper, as a local variable has the same name.
            static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
            pdfText = ::pdfText(pdf);
            return int(QDialog::Rejected);
        });
        inContracts(script, [&](SubrecordListWindow& window) {
            // By end date the names run 张三, 王五, 李四. By number 李四 would come before 王五, so the
            // check below tells the two orders apart.
            window.model()->toggleSortLevel(4); // 劳动合同终止时间, ascending
            press(window, "PrintBtn");
        });
        QVERIFY(pdfText.contains("入职日期"));
        qsizetype first = pdfText.indexOf("张三");
        qsizetype second = pdfText.indexOf("王五");
        qsizetype third = pdfText.indexOf("李四");
        // indexOf() gives -1 for a name that isn't there. Testing the first against 0 is enough,
        // because a later -1 breaks the rising chain.
        QVERIFY(first >= 0 && first < second && second < third);
    }

    void the_exported_file_opens_in_a_spreadsheet_program()
    {
        QString soffice = QStandardPaths::findExecutable("soffice");
        // A missing program fails the test instead of skipping it, so the check can't drop out
        // unnoticed.
        QVERIFY2(!soffice.isEmpty(), "LibreOffice is missing: scripts/install-deps installs libreoffice-calc");
        TestProgramFolder folder;
        fill(folder.db());
        ScriptedMessages messages;
        DialogScript script;
        QString target = QDir(folder.path()).filePath("contracts.xlsx");
        script.on("QFileDialog", [&](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(target);
            return int(QDialog::Accepted);
        });
        inContracts(script, [&](SubrecordListWindow& window) {
            // By start date, ascending: 002 (2018), 001 (2019), 003 (2020), which is the order of
            // the lines checked below.
            window.model()->toggleSortLevel(3); // 签订劳动合同时间
            messages.answerNext(true);
            messages.answerNext(false);
            press(window, "ExportBtn");
        });
        QProcess convert;
        convert.setWorkingDirectory(folder.path());
        // A profile of its own inside the test folder keeps the conversion apart from the user's
        // settings and from an instance that is already running.
        convert.start(soffice,
            { "-env:UserInstallation=file://" + folder.path() + "/lo", "--headless", "--convert-to",
                "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", folder.path(), target });
        // Allows up to two minutes, since the program sets up that new profile on its first start.
        QVERIFY(convert.waitForFinished(120000));
        // The converter keeps the base name of its input, so contracts.xlsx becomes contracts.csv
        // in the same folder.
        QFile csv(QDir(folder.path()).filePath("contracts.csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(convert.readAllStandardError()));
        QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        // One line of titles and three contracts. Skipping empty parts drops the piece after the
        // final line break.
        QCOMPARE(lines.size(), 4);
        // The field settings are untouched in this test, so the third title is the default caption
        // and not the renamed one used in other tests.
        QVERIFY(lines[0].startsWith("编号,姓名,入本单位时间,签订劳动合同时间,劳动合同终止时间,第一次续签时间"));
        QVERIFY(lines[1].startsWith("002,李四,2012-07-01,2018-03-01,2023-02-28,"));
        QVERIFY(lines[2].startsWith("001,张三,2010-05-01,2019-01-01,2021-12-31,"));
        QVERIFY(lines[3].startsWith("003,王五,2015-01-01,2020-06-01,2022-05-31,"));
    }
};

// The class with Q_OBJECT is declared in a source file rather than a header, so the code generated
// by moc has to be included after it.
QTEST_MAIN(ContractWindowTest)
#include "tst_contractwindow.moc"
