/*
 * Drives the program's own print and export buttons against a fresh program folder and reads back
 * what they leave behind: the text of the PDF, parts of the workbook and the newest row of
 * processing_log. DialogScript answers the dialogs and ScriptedMessages the message boxes, so a
 * test registers its answers before it presses the button that needs them. The workbook mark is
 * switched on once, in initTestCase, which Qt Test runs before the other slots. The expected mask
 * flag depends on two things: whether the output holds a sensitive column and whether the operator
 * has the right chakanmingan.
 */
#include "db/Database.h"
#include "db/Statement.h"
#include "grid/GridModel.h"
#include "maintenance/ui/TfrmProcessingLog.h"
#include "privacy/ProcessingLog.h"
#include "privacy/ui/OutputRecords.h"
#include "records/ui/SearchImportCommands.h"
#include "records/ui/TfrmBaseedit.h"
#include "report/ui/ReportCommands.h"
#include "report/ui/ReportPreviewDialog.h"
#include "stats/ui/TfrmDB_Chart.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/ContractModule.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/LeaveModule.h"
#include "subrecords/PartyFeeModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/TrainingModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/TestProgramFolder.h"
#include "support/XlsxCells.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QtTest>

using namespace ListModuleDriver;

namespace {

using Descriptor = const SubrecordModule& (*)();

// Reads a PDF as text through the external program pdftotext, with "-" sending the result to
// standard output. If the program can't be started or takes more than 30 seconds, the text is
// empty, and a check that it contains something then fails.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Stops just before the time, the part of the mark a test can't know in advance. The operator is
// fixed, so the mark matches output taken out by 管理员 and by no one else.
const QString kMarkStart = QStringLiteral("操作员：管理员，计算机：%1，时间：").arg(QSysInfo::machineHostName());

// The file dialogs answer with this file.
void chooseFile(DialogScript& script, const QString& file)
{
    // Both dialog names get the same answer, so a caller needn't know which of the two a window
    // opens.
    for (const char* name : { "QFileDialog", "SaveDialog" }) {
        // The file name is captured by value, because the answer is used long after chooseFile has
        // returned.
        script.on(QLatin1String(name), [file](QDialog& dialog) {
            // The cast is unchecked: a dialog answered under either name has to be a QFileDialog.
            static_cast<QFileDialog&>(dialog).selectFile(file);
            return int(QDialog::Accepted);
        });
    }
}

// The preview writes its pages to this file.
void previewToPdf(DialogScript& script, const QString& file)
{
    // The pages are written while the preview is open. Rejected then closes it, with the PDF
    // already on disk. One registration serves several prints, each going to the same path.
    script.on(QStringLiteral("ReportPreviewDialog"), [file](QDialog& dialog) {
        static_cast<ReportPreviewDialog&>(dialog).exportPdf(file);
        return int(QDialog::Rejected);
    });
}

// Gives the newest entry by id rather than by time, so entries written within the same second
// still come in the order they were made. An empty log gives an empty entry.
ProcessingEntry lastEntry(Database& db)
{
    Statement row = db.prepare(QStringLiteral("select at, operator, host, what, persons, masked, target "
                                              "from processing_log order by id desc limit 1"));
    if (!row.next())
        return {};
    // The values are passed by position, so the columns of the select must stay in the order of
    // the members of ProcessingEntry.
    return { row.text(0), row.text(1), row.text(2), row.text(3), int(row.integer(4)), row.integer(5) != 0,
        row.text(6) };
}

int entryCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from processing_log")).toInt();
}

// Looks for the mark in two places of the workbook: the document properties and the footer of the
// first sheet. QVERIFY2 returns from this helper only; the calling test is marked as failed but
// runs on.
void verifyWorkbookMark(const QString& file)
{
    const QString properties = QString::fromUtf8(XlsxCells::part(file, "docProps/core.xml"));
    QVERIFY2(properties.contains(kMarkStart), qPrintable(properties));
    const QString sheet = QString::fromUtf8(XlsxCells::part(file, "xl/worksheets/sheet1.xml"));
    // In the XML the ampersand of the footer code &L, which puts the text on the left, is written
    // as &amp;. The footer stands near the end of the sheet, so a failure prints the last 400
    // characters.
    QVERIFY2(sheet.contains(QStringLiteral("<oddFooter>&amp;L") + kMarkStart), qPrintable(sheet.right(400)));
}

// Every person gets the same identity number, so a test can look for 110105********0021 whichever
// person was printed.
void addPerson(Database& db, const QString& bid, const QString& name)
{
    db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, BirthDate, CodeID, Department, gl, bdwgl, sflz) "
                              "values (?, ?, '男', '1990-03-07', '110105199003070021', '办公室', 1, 1, 0)"),
        { bid, name });
}

} // namespace

// QFETCH and addColumn need the function pointer type known to the meta-type system, and the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Descriptor)

// Every print and export says on the page or in the workbook who took it out, on which
// computer and when, and leaves its entry in the 个人信息处理记录.
class OutputRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        OutputRecords::markWorkbooks();
    }

    void every_list_module_marks_and_records_its_export_and_its_print_data()
    {
        QTest::addColumn<Descriptor>("module");
        QTest::addColumn<bool>("sensitive"); // the list shows a sensitive column
        QTest::newRow("contracts") << &ContractModule::descriptor << false;
        QTest::newRow("leave") << &LeaveModule::descriptor << false;
        QTest::newRow("salary") << &SalaryModule::descriptor << true;
        QTest::newRow("party fees") << &PartyFeeModule::descriptor << true;
        QTest::newRow("certificates") << &CertificateModule::descriptor << false;
        QTest::newRow("training") << &TrainingModule::descriptor << false;
        QTest::newRow("posts") << &PostModule::descriptor << false;
        QTest::newRow("injuries") << &InjuryModule::descriptor << true;
    }

    // Runs each module twice, with and without the right, in a new program folder each time, so
    // the count of entries starts afresh. The entry is marked as masked only when both conditions
    // meet: salary without the right is, salary with it isn't, and contracts are not in either
    // case.
    void every_list_module_marks_and_records_its_export_and_its_print()
    {
        QFETCH(Descriptor, module);
        QFETCH(bool, sensitive);
        const SubrecordModule& m = module();
        for (bool right : { true, false }) {
            TestProgramFolder folder;
            Database& db = folder.db();
            // One person with one row in the module's table is what makes the expected number of
            // persons 1.
            addStaff(db, QStringLiteral("S01"), QStringLiteral("张三"));
            // The table comes from the module's descriptor.
            db.execute(QStringLiteral("insert into %1 (BID) values ('S01')").arg(m.table));
            db.execute(QStringLiteral("update operator set chakanmingan=? where username='管理员'"), { right ? 1 : 0 });
            ScriptedMessages messages;
            DialogScript script;
            const QString workbook = QDir(folder.path()).filePath(QStringLiteral("list.xlsx"));
            const QString pdf = QDir(folder.path()).filePath(QStringLiteral("list.pdf"));
            chooseFile(script, workbook);
            previewToPdf(script, pdf);
            QString caption;
            inModule(script, m, [&](SubrecordListWindow& window) {
                // The title is kept for later, because the log entries are expected to end with
                // it.
                caption = window.windowTitle();
                // Two questions come up during the export. Yes lets it go on; no declines the last
                // one, the offer to open the finished workbook, so no other program is started.
                messages.answerNext(true);
                messages.answerNext(false);
                press(window, "ExportBtn");
            });
            QCOMPARE(messages.lastText(), QStringLiteral("数据导出成功！现在要打开查看吗？"));
            verifyWorkbookMark(workbook);
            ProcessingEntry exported = lastEntry(db);
            QCOMPARE(exported.what, QStringLiteral("导出Excel：") + caption);
            QCOMPARE(exported.operatorName, QStringLiteral("管理员"));
            QCOMPARE(exported.host, QSysInfo::machineHostName());
            QCOMPARE(exported.persons, 1);
            // Tells whether values were masked in the output, not whether the operator lacks the
            // right: without a sensitive column there was nothing to mask.
            QCOMPARE(exported.masked, sensitive && !right);
            QCOMPARE(exported.target, workbook);

            inModule(script, m, [&](SubrecordListWindow& window) { press(window, "PrintBtn"); });
            QVERIFY2(pdfText(pdf).contains(kMarkStart), qPrintable(pdfText(pdf).right(300)));
            ProcessingEntry printed = lastEntry(db);
            QCOMPARE(printed.what, QStringLiteral("打印：") + caption);
            QCOMPARE(printed.persons, 1);
            QCOMPARE(printed.masked, sensitive && !right);
            // An export records the file it wrote; a print has no such file and records its report
            // template.
            QCOMPARE(printed.target, m.report.templateFile);
            // One entry for the export and one for the print, so neither action is recorded twice.
            QCOMPARE(entryCount(db), 2);
        }
    }

    // Takes the right away once and then goes through three outputs in one folder: the card of one
    // person, the print of all staff and the staff export. The log grows from step to step and is
    // counted at the end.
    void the_card_and_the_staff_lists_mark_and_record_their_prints_and_exports()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addPerson(db, QStringLiteral("S01"), QStringLiteral("张三"));
        addPerson(db, QStringLiteral("S02"), QStringLiteral("李四"));
        const QList<qint64> ids = { db.scalar(QStringLiteral("select id from baseinfo where BID='S01'")).toLongLong(),
            db.scalar(QStringLiteral("select id from baseinfo where BID='S02'")).toLongLong() };
        db.execute(QStringLiteral("update operator set chakanmingan=0 where username='管理员'"));
        ScriptedMessages messages;
        DialogScript script;
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("print.pdf"));
        previewToPdf(script, pdf);

        {
            // The form is given both ids, but its print covers the person on display, so the entry
            // counts one. The block closes the form before the next print.
            TfrmBaseedit card(ids, 0);
            child<QAbstractButton>(card, "printBtn")->click();
        }
        QVERIFY(pdfText(pdf).contains(kMarkStart));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("110105********0021")));
        ProcessingEntry entry = lastEntry(db);
        QCOMPARE(entry.what, QStringLiteral("打印：人事档案信息修改"));
        QCOMPARE(entry.persons, 1);
        QVERIFY(entry.masked);

        // Without this, the text of the card could still be in the file and pass for the print of
        // all staff.
        QFile::remove(pdf);
        printAllStaff(nullptr, ids);
        QVERIFY(pdfText(pdf).contains(kMarkStart));
        QCOMPARE(lastEntry(db).persons, 2);
        QVERIFY(lastEntry(db).masked);
        QCOMPARE(lastEntry(db).target, QStringLiteral("baseinfo.rmf"));

        // The staff export, with the identity number among the chosen columns.
        const QString workbook = QDir(folder.path()).filePath(QStringLiteral("staff.xlsx"));
        chooseFile(script, workbook);
        // Plays the clerk in the export window: ticks the columns, queues the answers to the two
        // questions, then exports. The answers must be queued before the click, which brings up
        // the questions.
        script.on(QStringLiteral("Tfrmexporttoexcel"), [&](QDialog& window) {
            for (const char* box : { "Chk_BID", "Chk_Name", "Chk_Sex", "Chk_CodeID" })
                child<QCheckBox>(window, box)->setChecked(true);
            messages.answerNext(true);
            messages.answerNext(false);
            child<QPushButton>(window, "ExportBtn")->click();
            return int(QDialog::Rejected);
        });
        StaffListStandIn list(db);
        openStaffExport(nullptr, list.model());
        verifyWorkbookMark(workbook);
        // Row 0 holds the headings, so row 1 is the first person. value() gives an empty row if
        // the sheet is too short, and the check then fails instead of crashing.
        QVERIFY(XlsxCells::rows(workbook).value(1).contains(QStringLiteral("110105********0021")));
        entry = lastEntry(db);
        QCOMPARE(entry.what, QStringLiteral("导出Excel：人员档案"));
        QCOMPARE(entry.persons, 2);
        QVERIFY(entry.masked);
        QCOMPARE(entry.target, workbook);
        // The card, the print of all staff and the export: one entry each.
        QCOMPARE(entryCount(db), 3);
    }

    // Statistics hold counts and no individuals, so the entry names 0 persons and is not marked as
    // masked, though the folder does hold one person.
    void the_statistics_export_is_marked_and_recorded_with_no_person()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addPerson(db, QStringLiteral("S01"), QStringLiteral("张三"));
        ScriptedMessages messages;
        DialogScript script;
        const QString workbook = QDir(folder.path()).filePath(QStringLiteral("stats.xlsx"));
        chooseFile(script, workbook);
        TfrmDB_Chart window(StatCategory::Sex);
        child<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
        messages.answerNext(true);
        messages.answerNext(false);
        child<QPushButton>(window, "ExcelBtn")->click();
        verifyWorkbookMark(workbook);
        const ProcessingEntry entry = lastEntry(db);
        QCOMPARE(entry.what, QStringLiteral("导出Excel：") + window.windowTitle());
        QCOMPARE(entry.persons, 0);
        QVERIFY(!entry.masked);
        QCOMPARE(entry.target, workbook);
    }

    void the_record_lists_newest_first_and_is_never_emptied()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ProcessingLog::record(db,
            { QStringLiteral("2024-01-02 09:00:00"), QStringLiteral("王五"), QStringLiteral("pc1"),
                QStringLiteral("打印：劳动合同管理"), 3, true, QStringLiteral("ldht.rmf") });
        ProcessingLog::record(db,
            { QStringLiteral("2027-01-05 10:00:00"), QStringLiteral("管理员"), QStringLiteral("pc2"),
                QStringLiteral("导出Excel：人员档案"), 120, false, QStringLiteral("/tmp/a.xlsx") });
        // Both ends of the range belong to it: with the same day as start and end, the entry of
        // 09:00 on that day is found.
        QCOMPARE(int(ProcessingLog::list(db, QDate(2024, 1, 2), QDate(2024, 1, 2)).size()), 1);
        QCOMPARE(int(ProcessingLog::list(db, QDate(2024, 1, 1), QDate(2027, 12, 31)).size()), 2);

        ScriptedMessages messages;
        TfrmProcessingLog window;
        // Saves a picture of the window when SCREENSHOT_DIR is set; the checks below don't depend
        // on it.
        if (const QString dir = qEnvironmentVariable("SCREENSHOT_DIR"); !dir.isEmpty()) {
            window.show();
            window.grab().save(QDir(dir).filePath(QStringLiteral("processing_record.png")));
        }
        GridModel* model = window.model();
        // The window shows both entries as it opens, though they lie three years apart, before any
        // dates are chosen.
        QCOMPARE(model->rowCount(), 2);
        const int what = model->columnOf(QStringLiteral("what"));
        const int shown = model->columnOf(QStringLiteral("shown"));
        // Row 0 is the entry of 2027, which was recorded last. The flag masked appears as words:
        // false as 未遮蔽, true as 已遮蔽.
        QCOMPARE(model->text(0, what), QStringLiteral("导出Excel：人员档案"));
        QCOMPARE(model->text(0, shown), QStringLiteral("未遮蔽"));
        QCOMPARE(model->text(1, what), QStringLiteral("打印：劳动合同管理"));
        QCOMPARE(model->text(1, shown), QStringLiteral("已遮蔽"));
        QCOMPARE(model->text(1, model->columnOf(QStringLiteral("persons"))), QStringLiteral("3"));

        DialogScript script;
        const QString workbook = QDir(folder.path()).filePath(QStringLiteral("record.xlsx"));
        chooseFile(script, workbook);
        // A single answer is queued here, against two for the other exports.
        messages.answerNext(false);
        child<QPushButton>(window, "ExportBtn")->click();
        // Row 1 is the first under the headings, and its fourth cell says what was done.
        QCOMPARE(XlsxCells::rows(workbook).value(1).value(3), QStringLiteral("导出Excel：人员档案"));
        // Exporting the record is itself recorded.
        QCOMPARE(lastEntry(db).what, QStringLiteral("导出Excel：个人信息处理记录"));
    }
};

QTEST_MAIN(OutputRecordsTest)
#include "tst_outputrecords.moc"
