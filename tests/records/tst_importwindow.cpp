/*
 * Drives the staff import and export windows from end to end without a user and checks messages,
 * files and database rows. A test first creates a TestProgramFolder and ScriptedMessages, then
 * registers steps on a DialogScript under dialog names, and only then calls openImport or
 * openStaffExport. The steps run while those calls are in progress: they fill in and click child
 * controls and copy what they see into local variables. The assertions follow once the window
 * function has returned, using the recorded messages, folder.db() and, for the export, the written
 * sheet read back.
 */
#include "db/Database.h"
#include "grid/GridModel.h"
#include "records/StaffFilter.h"
#include "records/ui/SearchImportCommands.h"
#include "settings/AppContext.h"
#include "sheet/SheetReadError.h"
#include "sheet/SheetReader.h"
#include "sheet/SheetWriter.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

// A file dialog answered with a path, as if the user had chosen it.
DialogScript::Step choose(const QString& path)
{
    // The path is captured by value because the step runs later, when the argument may be gone.
    // The cast is unchecked, so this step may only be registered for a dialog that really is a
    // QFileDialog.
    return [path](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(path);
        return int(QDialog::Accepted);
    };
}

// The first list is the header and the rest are data rows, so rows must not be empty. The function
// returns void because QVERIFY leaves it with a plain return on failure.
void writeStaffSheet(const QString& path, const QList<QStringList>& rows)
{
    SheetWriter writer(rows.first());
    for (const QStringList& row : rows.mid(1))
        writer.addRow(row);
    QVERIFY(writer.write(path));
}

// The header is sheet row 1, so N1 is in row 2 and N2, whose birth date the caller can replace, is
// in row 3. N3 has an empty birth date, which the import has to accept for the count of 3 to come
// out.
QList<QStringList> threePeople(const QString& badBirthDate = QStringLiteral("1980-01-01"))
{
    return { { "编号", "姓名", "出生日期", "工龄", "本单位工龄", "登记日期", "户口是否挂靠" },
        { "N1", "甲", "1979-05-06", "1", "1", "2024-01-01", "是" },
        { "N2", "乙", badBirthDate, "2", "2", "2024-01-01", "否" }, { "N3", "丙", "", "3", "3", "2024-01-01", "否" } };
}

int staffCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from baseinfo")).toInt();
}

// The fixed gl of 3 comes back as 3.0 in the exported sheet, so changing it here means changing
// the expected rows of the export test.
void addStaff(Database& db, const QString& bid, const QString& name, const QString& sex, const QString& birth)
{
    StaffRow(bid, name).set("Sex", sex).set("BirthDate", birth).set("gl", 3).set("bdwgl", 2).set("sflz", 0).addTo(db);
}

} // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void import_window_imports_the_chosen_file_and_refreshes_the_list()
    {
        // openImport is given no database, yet the rows are counted in folder.db(), so the folder
        // has to exist before the window is opened.
        TestProgramFolder folder;
        ScriptedMessages messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("staff.xlsx"));
        writeStaffSheet(file, threePeople());
        int refreshed = 0;
        QString count;
        bool countShown = false;
        DialogScript script;
        // This step is used from inside the next one: clicking BitBtn1 opens the file dialog while
        // the import window is still running. Both must be registered before openImport is called.
        script.on(QStringLiteral("OpenDialog"), choose(file));
        script.on(QStringLiteral("Tfrmbase_in_excel"), [&](QDialog& window) {
            // A child widget counts as visible only when its window is shown, so without this call
            // countShown would stay false whatever the label does.
            window.show();
            child<QToolButton>(window, "BitBtn1")->click();
            // Values are copied out and compared later, because QCOMPARE leaves with a plain
            // return on failure, which a lambda returning int does not allow.
            count = child<QLabel>(window, "LblCount")->text();
            countShown = child<QLabel>(window, "LblCount")->isVisible();
            saveScreenshot(window, QStringLiteral("import_window.png"));
            child<QPushButton>(window, "Btnok")->click();
            // The window is answered with Rejected even though the import succeeded, so the single
            // refresh expected below comes from the import and not from an accepted dialog.
            return int(QDialog::Rejected);
        });

        openImport(nullptr, [&] { ++refreshed; });

        QCOMPARE(count, QStringLiteral("3"));
        QVERIFY(countShown);
        QCOMPARE(messages.lastText(), QStringLiteral("数据导入成功！本次共导入数据 3 条。"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));
        QCOMPARE(refreshed, 1);
        QCOMPARE(staffCount(folder.db()), 3);
    }

    void import_window_reports_the_first_bad_value_and_writes_nothing()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("staff.xlsx"));
        // 30 February has the right yyyy-mm-dd shape but is no calendar date, so a check of the
        // pattern alone would let it through.
        writeStaffSheet(file, threePeople(QStringLiteral("1980-02-30")));
        QString status;
        DialogScript script;
        script.on(QStringLiteral("Tfrmbase_in_excel"), [&](QDialog& window) {
            // Setting the path directly avoids the file dialog, so no OpenDialog step is needed
            // here.
            child<QLineEdit>(window, "PathEdt")->setText(file);
            child<QPushButton>(window, "Btnok")->click();
            status = child<QLabel>(window, "LblStatus")->text();
            return int(QDialog::Rejected);
        });
        int refreshed = 0;
        openImport(nullptr, [&] { ++refreshed; });

        QCOMPARE(messages.lastText(),
            QStringLiteral("要导入的EXCEL数据中，第3行的出生日期格式不是日期型，日期格式为“yyyy-mm-dd”！"));
        QCOMPARE(messages.shown().last().kind, MessageKind::Warning);
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
        QCOMPARE(status, QStringLiteral("准备导入的数据不正确，请检查..."));
        // N1 in row 2 is valid and stands before the bad row, so a count of 0 shows that rows
        // already passed are not kept when a later one fails.
        QCOMPARE(refreshed, 0);
        QCOMPARE(staffCount(folder.db()), 0);
    }

    void import_window_refuses_unreadable_files_with_the_reader_message_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: half of a real workbook
        // Qt Test runs the test function of the same name once for each row added here and hands
        // the columns over through QFETCH.
        QTest::newRow("truncated xlsx") << QStringLiteral("staff.xlsx") << QByteArray();
        QTest::newRow("renamed text file as xlsx") << QStringLiteral("notes.xlsx") << QByteArray("编号,姓名\nN1,甲\n");
        QTest::newRow("renamed text file as xls") << QStringLiteral("notes.xls") << QByteArray("编号,姓名\nN1,甲\n");
    }

    void import_window_refuses_unreadable_files_with_the_reader_message()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        TestProgramFolder folder;
        ScriptedMessages messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        if (content.isEmpty()) {
            writeStaffSheet(file, threePeople());
            QFile whole(file);
            QVERIFY(whole.open(QIODevice::ReadWrite));
            // An xlsx file is a ZIP archive with its directory at the end. Cutting off the second
            // half removes that directory but keeps a genuine start, unlike the text files of the
            // other rows.
            QVERIFY(whole.resize(whole.size() / 2));
        } else {
            QFile text(file);
            // The file is closed when this block ends, which puts the bytes on disk before the
            // reader opens it.
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(content);
        }
        QString expected;
        // The expected text is taken from the reader itself, so the test checks that the window
        // passes the message on unchanged and does not depend on its wording. If read does not
        // throw, expected stays empty and the next check stops the test.
        try {
            SheetReader::read(file);
        } catch (const SheetReadError& error) {
            expected = error.message();
        }
        QVERIFY(!expected.isEmpty());

        DialogScript script;
        script.on(QStringLiteral("Tfrmbase_in_excel"), [&](QDialog& window) {
            child<QLineEdit>(window, "PathEdt")->setText(file);
            child<QPushButton>(window, "Btnok")->click();
            return int(QDialog::Rejected);
        });
        openImport(nullptr, {});

        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), expected);
        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        QCOMPARE(staffCount(folder.db()), 0);
    }

    void import_window_asks_for_a_file_and_reports_a_missing_template()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        // The template has to be gone before BtnOpen is clicked, since its absence is what the
        // second message reports.
        QFile::remove(folder.context().folder().file(QStringLiteral("人事资料导入模板.xls")));
        DialogScript script;
        script.on(QStringLiteral("Tfrmbase_in_excel"), [&](QDialog& window) {
            // The click order fixes the message order checked below: index 0 is the missing path,
            // index 1 the missing template.
            child<QPushButton>(window, "Btnok")->click();
            child<QPushButton>(window, "BtnOpen")->click();
            return int(QDialog::Rejected);
        });
        openImport(nullptr, {});
        // The size is checked first because the lines below index into the list.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown()[0].text, QStringLiteral("请选择要导入数据的外部EXCEL文件！"));
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("提醒"));
        QCOMPARE(
            messages.shown()[1].text, QStringLiteral("没有找到会员数据导入模板文件“人事资料导入模板.xls”，请核对！"));
        QCOMPARE(messages.shown()[1].caption, QStringLiteral("错误"));
    }

    void export_writes_the_ticked_columns_of_the_listed_rows_in_list_order()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), QStringLiteral("E1"), QStringLiteral("阿"), QStringLiteral("男"),
            QStringLiteral("1980-01-01"));
        addStaff(folder.db(), QStringLiteral("E2"), QStringLiteral("波"), QStringLiteral("女"),
            QStringLiteral("1981-02-02"));
        addStaff(folder.db(), QStringLiteral("E3"), QStringLiteral("次"), QStringLiteral("男"),
            QStringLiteral("1982-03-03"));
        // The caption is changed before the window is built, and the new name is then expected
        // both on the check box and in the sheet header.
        folder.db().execute(QStringLiteral("update zdsz set zd_name='生辰', sg=0 where zd='BirthDate'"));
        StaffListStandIn list(folder.db());
        // Rows were added as E1, E2, E3. After two toggles the list runs E3, E2, E1, so an export
        // that ignored the list order would be noticed.
        list.model().toggleSortLevel(0);
        list.model().toggleSortLevel(0); // numbers descending

        ScriptedMessages messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.xlsx"));
        QString birthCaption;
        DialogScript script;
        script.on(QStringLiteral("SaveDialog"), choose(file));
        script.on(QStringLiteral("Tfrmexporttoexcel"), [&](QDialog& window) {
            window.show();
            saveScreenshot(window, QStringLiteral("export_window.png"));
            birthCaption = child<QCheckBox>(window, "Chk_BirthDate")->text();
            child<QRadioButton>(window, "Rad2")->click();
            child<QCheckBox>(window, "Chk_BID")->setChecked(true);
            child<QCheckBox>(window, "Chk_Name")->setChecked(true);
            // Only number and name are ticked at this point and sex is missing, so this click must
            // end in the warning about the three required columns.
            child<QPushButton>(window, "ExportBtn")->click();
            child<QCheckBox>(window, "Chk_Sex")->setChecked(true);
            child<QCheckBox>(window, "Chk_BirthDate")->setChecked(true);
            child<QCheckBox>(window, "Chk_gl")->setChecked(true);
            // Both answers are queued before the click because one export asks both questions:
            // true confirms the export, false declines to open the finished file.
            messages.answerNext(true);
            messages.answerNext(false);
            child<QPushButton>(window, "ExportBtn")->click();
            return int(QDialog::Rejected);
        });

        openStaffExport(nullptr, list.model());

        QCOMPARE(birthCaption, QStringLiteral("生辰"));
        QCOMPARE(messages.shown().first().text, QStringLiteral("编号、姓名、性别 三项为必选项！请选择。"));
        QCOMPARE(messages.shown().first().caption, QStringLiteral("提示"));
        QCOMPARE(messages.shown().first().kind, MessageKind::Warning);
        QCOMPARE(messages.shown()[1].text, QStringLiteral("确实要导出所选项目的档案资料到EXCEL文件吗？"));
        QCOMPARE(messages.lastText(), QStringLiteral("数据导出成功！现在要打开查看吗？"));
        SheetContent sheet = SheetReader::read(file);
        // One header row and three people make 4.
        QCOMPARE(sheet.rowCount(), 4);
        QCOMPARE(sheet.rows[0], (QList<QVariant> { "编    号", "姓    名", "性    别", "生辰", "工    龄" }));
        // Dates were stored as text and gl as an integer, but the reader is expected to return a
        // QDate and a double.
        QCOMPARE(sheet.rows[1], (QList<QVariant> { "E3", "次", "男", QDate(1982, 3, 3), 3.0 }));
        QCOMPARE(sheet.rows[2], (QList<QVariant> { "E2", "波", "女", QDate(1981, 2, 2), 3.0 }));
        QCOMPARE(sheet.rows[3], (QList<QVariant> { "E1", "阿", "男", QDate(1980, 1, 1), 3.0 }));
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in this .cpp and not
// in a header.
QTEST_MAIN(ImportWindowTest)
#include "tst_importwindow.moc"
