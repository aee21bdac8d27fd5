/*
 * Runs the print, preview and design commands against a temporary program folder with its own
 * database, and checks what the user would be told or shown. ScriptedMessages records message
 * boxes, while a DialogRunner handler stands in for dialogs. A command therefore ends either in a
 * recorded message or in the handler, which exports a preview to PDF and reads it back. The tests
 * then compare messages, dialog count, printed text and the contents of basetemp. The handler is
 * shared static state, so it must be installed before a command runs and is cleared after each
 * test.
 */
#include "db/Database.h"
#include "records/StaffReport.h"
#include "report/ReportEngine.h"
#include "report/ReportTemplate.h"
#include "report/ui/ReportCommands.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreviewDialog.h"
#include "support/PdfText.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include "base/ui/DialogRunner.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QtTest>

// Printing through the templates from windows: the checks before printing, the staff list
// through basetemp, and the text that reaches paper.
class ReportPrintingTest : public QObject {
    Q_OBJECT

private:
    // What the dialog handler saw. The dialog count adds up over a test, while text and pages are
    // those of the latest preview.
    struct Run {
        int dialogs = 0;
        QString pdfText;
        int pages = 0;
    };

    // Runs every dialog as the user would see it: a preview is exported to PDF and read back.
    static void installRunner(Run& run, const QString& pdfPath)
    {
        // run is captured by reference and must outlive any dialog opened through the handler; the
        // path is copied.
        DialogRunner::setHandler([&run, pdfPath](QDialog& dialog) {
            ++run.dialogs;
            // Other dialogs are counted too, but have nothing to export.
            if (auto* preview = qobject_cast<ReportPreviewDialog*>(&dialog)) {
                preview->exportPdf(pdfPath);
                run.pdfText = ::pdfText(pdfPath);
                // The extracted text has one form feed per page, so counting them counts pages.
                run.pages = run.pdfText.count(QLatin1Char('\f'));
            }
            // Answers as if the user had closed the dialog, so no test waits for input.
            return int(QDialog::Rejected);
        });
    }

    static QByteArray jpeg()
    {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // Inserts one person and returns the new id, which the print commands take as their selection.
    // The résumé text contains the name, so a printed card can be traced to its person; Photo and
    // gl are checked again after the copy into basetemp.
    static qint64 addStaff(Database& db, const QString& bid, const QString& name)
    {
        return StaffRow(bid, name)
            .set("Sex", QStringLiteral("男"))
            .set("Nation", QStringLiteral("汉族"))
            .set("sflz", 0)
            .set("gl", 12)
            .set("Photo", jpeg())
            .set("P_Type", QStringLiteral("jpg"))
            .set("grjl", QStringLiteral("%1的简历").arg(name))
            .addTo(db);
    }

    // Reads the scratch table in id order, which shows the order in which the rows were copied in.
    static QStringList baseTempNames(Database& db)
    {
        QStringList names;
        Statement rows = db.prepare(QStringLiteral("select Name from basetemp order by id"));
        while (rows.next())
            names << rows.text(0);
        return names;
    }

    // Gives the first position of a text, for comparing print order; an absent text yields -1,
    // lower than any found position.
    static qsizetype at(const QString& text, const QString& what)
    {
        return text.indexOf(what);
    }

private slots:
    // Qt Test calls this after each test function and each data row, even a failed one. A failing
    // QCOMPARE returns at once, so a reset at the end of a test body could be skipped.
    void cleanup()
    {
        DialogRunner::setHandler({});
    }

    // The numbers select a branch of the switch in the test below; 4 is handled by its default
    // branch.
    void missing_template_is_reported_by_every_command_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("preview") << 0;
        QTest::newRow("designer") << 1;
        QTest::newRow("design command") << 2;
        QTest::newRow("print all staff") << 3;
        QTest::newRow("print selected staff") << 4;
    }

    void missing_template_is_reported_by_every_command()
    {
        QFETCH(int, command);
        TestProgramFolder folder;
        ScriptedMessages messages;
        Run run;
        installRunner(run, folder.path() + QStringLiteral("/x.pdf"));
        // The template is deleted from the temporary folder, so it has to go after the folder is
        // set up and before the command runs.
        QFile::remove(folder.context().folder().reportFile(QStringLiteral("baseinfo.rmf")));
        // A real person is supplied so that the staff commands have something to print and the
        // missing file is their sole reason to stop.
        qint64 id = addStaff(folder.db(), QStringLiteral("0001"), QStringLiteral("张三"));
        switch (command) {
        case 0:
            showReportPreview(nullptr, QStringLiteral("baseinfo.rmf"), ReportData());
            break;
        case 1:
            openReportDesigner(nullptr, QStringLiteral("baseinfo.rmf"));
            break;
        case 2:
            designReport(nullptr, QStringLiteral("baseinfo.rmf"), QStringLiteral("modify_edit_report"));
            break;
        case 3:
            printAllStaff(nullptr, { id });
            break;
        default:
            printSelectedStaff(nullptr, 1, { id });
        }
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, MessageKind::Warning);
        QCOMPARE(messages.shown().first().caption, QStringLiteral("报表文件丢失"));
        QCOMPARE(messages.lastText(), QStringLiteral("找不到报表文件“baseinfo.rmf”，重新安装软件可能会解决问题。"));
        // No preview or designer may open, and basetemp must still be empty: the file test comes
        // before any copying.
        QCOMPARE(run.dialogs, 0);
        QVERIFY(baseTempNames(folder.db()).isEmpty());
    }

    // Each data row satisfies one more condition than the row before and leaves the later ones
    // failing. The message then shows which check ran first: with all four false, the empty grid
    // is reported, not the missing template.
    void staff_printing_checks_come_in_order_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("templatePresent");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty grid first")
            << false << false << false << false << "表格内没有可打印的人员数据！" << int(MessageKind::Information);
        QTest::newRow("then the template")
            << true << false << false << false << "找不到报表文件“baseinfo.rmf”，重新安装软件可能会解决问题。"
            << int(MessageKind::Warning);
        QTest::newRow("then the right") << true << true << false << false << "对不起，您没有这个权限！"
                                        << int(MessageKind::Information);
        QTest::newRow("then the selection")
            << true << true << true << false << "请在表格内选择要打印的行！" << int(MessageKind::Warning);
    }

    void staff_printing_checks_come_in_order()
    {
        QFETCH(bool, rows);
        QFETCH(bool, templatePresent);
        QFETCH(bool, right);
        QFETCH(bool, selection);
        QFETCH(QString, message);
        QFETCH(int, kind);
        TestProgramFolder folder;
        ScriptedMessages messages;
        Run run;
        installRunner(run, folder.path() + QStringLiteral("/x.pdf"));
        if (!templatePresent)
            QFile::remove(folder.context().folder().reportFile(QStringLiteral("baseinfo.rmf")));
        // Switches to a new operator who has been granted nothing; otherwise the folder's default
        // operator stays in force and passes the check.
        if (!right) {
            folder.db().execute(QStringLiteral("insert into operator (username) values ('打字员')"));
            folder.context().session().CurrentOperator = QStringLiteral("打字员");
        }
        qint64 id = addStaff(folder.db(), QStringLiteral("0001"), QStringLiteral("张三"));
        // The second argument is the number of rows in the grid, passed separately from the ids.
        // It can be 0 although the person exists in the database.
        printSelectedStaff(nullptr, rows ? 1 : 0, selection ? QList<qint64> { id } : QList<qint64> {});
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(int(messages.shown().first().kind), kind);
        // The missing-file caption is expected for one case, rows present and template gone. With
        // an empty grid the template is also gone, but the earlier check answers with the general
        // caption.
        QCOMPARE(messages.shown().first().caption,
            templatePresent || !rows ? QStringLiteral("提示") : QStringLiteral("报表文件丢失"));
        QCOMPARE(run.dialogs, 0);
        QVERIFY(baseTempNames(folder.db()).isEmpty());
    }

    // Selects the fourth, first and third of five people, so selection order differs from id order
    // and a copy sorted by id would be noticed.
    void selected_rows_print_through_basetemp_with_the_captions_in_force()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Run run;
        installRunner(run, folder.path() + QStringLiteral("/sel.pdf"));
        Database& db = folder.db();
        db.execute(QStringLiteral("update baseset set Title=?"), { QStringLiteral("澄川市第一机械厂") });
        // Renames the Nation field from 民族 to 族别 in the field settings; the card must take the new
        // caption when it is printed.
        db.execute(QStringLiteral("update zdsz set zd_name='族别', sg=0 where biao='baseinfo' and zd='Nation'"));
        QList<qint64> ids;
        for (const char* name : { "赵一", "钱二", "孙三", "李四", "周五" })
            ids << addStaff(
                db, QStringLiteral("%1").arg(ids.size() + 1, 4, 10, QLatin1Char('0')), QString::fromUtf8(name));

        printSelectedStaff(nullptr, 5, { ids[3], ids[0], ids[2] });
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        // The copy keeps the order of the selection: 李四, 赵一, 孙三.
        QCOMPARE(baseTempNames(db), (QStringList { "李四", "赵一", "孙三" }));
        // The photo and the number must survive the copy, not just the names.
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from basetemp where length(Photo) > 0 and gl = 12")).toInt(), 3);
        QCOMPARE(run.dialogs, 1);
        QCOMPARE(run.pages, 3); // one card each
        QVERIFY(at(run.pdfText, QStringLiteral("李四")) < at(run.pdfText, QStringLiteral("赵一")));
        QVERIFY(at(run.pdfText, QStringLiteral("赵一")) < at(run.pdfText, QStringLiteral("孙三")));
        QVERIFY(!run.pdfText.contains(QStringLiteral("钱二")));
        // The unit title is printed once on each of the three cards.
        QCOMPARE(run.pdfText.count(QStringLiteral("澄川市第一机械厂")), 3);
        QVERIFY(run.pdfText.contains(QStringLiteral("族别")));
        QVERIFY(!run.pdfText.contains(QStringLiteral("民族")));
        QVERIFY(run.pdfText.contains(QStringLiteral("孙三的简历")));

        // A second print replaces the scratch rows: one name remains, not four.
        printSelectedStaff(nullptr, 5, { ids[1] });
        QCOMPARE(baseTempNames(db), QStringList { QStringLiteral("钱二") });
    }

    void all_rows_print_in_the_grid_order_and_without_a_title_object()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Run run;
        installRunner(run, folder.path() + QStringLiteral("/all.pdf"));
        QString path = folder.context().folder().reportFile(QStringLiteral("baseinfo.rmf"));
        ReportTemplate report = ReportTemplate::load(path);
        // Removes the title object and saves the template back, so the command loads a file in
        // which nothing can show the unit title. Printing must carry on without it.
        report.band(BandKind::Detail)->objects.removeIf([](const ReportObject& o) { return o.name == "Meo_Title"; });
        report.save(path);
        folder.db().execute(QStringLiteral("update baseset set Title=?"), { QStringLiteral("单位名称不应出现") });
        qint64 first = addStaff(folder.db(), QStringLiteral("0001"), QStringLiteral("甲乙"));
        qint64 second = addStaff(folder.db(), QStringLiteral("0002"), QStringLiteral("丙丁"));

        // The ids are passed in reverse of their creation, so 丙丁 has to print first. The last text
        // is the heading expected on both cards; the first would be for an empty list and must not
        // appear as a message here.
        printAllStaff(nullptr, { second, first },
            { QStringLiteral("没有要打印的数据！"), QString(), QStringLiteral("离职人员历史档案信息表") });
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(run.pages, 2);
        QVERIFY(at(run.pdfText, QStringLiteral("丙丁")) < at(run.pdfText, QStringLiteral("甲乙")));
        QVERIFY(!run.pdfText.contains(QStringLiteral("单位名称不应出现")));
        QCOMPARE(run.pdfText.count(QStringLiteral("离职人员历史档案信息表")), 2);
        QVERIFY(baseTempNames(folder.db()).isEmpty()); // all rows never touch the scratch table
    }

    void failed_copy_keeps_the_last_selection_and_shows_the_error()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Run run;
        installRunner(run, folder.path() + QStringLiteral("/f.pdf"));
        Database& db = folder.db();
        qint64 good = addStaff(db, QStringLiteral("0001"), QStringLiteral("好人"));
        qint64 bad = addStaff(db, QStringLiteral("0002"), QStringLiteral("坏人"));
        printSelectedStaff(nullptr, 2, { good });
        QCOMPARE(run.dialogs, 1);
        // Makes inserts into basetemp fail for 坏人 alone. Since 好人 comes first in the selection,
        // the copy fails partway rather than at its first row.
        refuseWrites(db, QStringLiteral("refuse"), QStringLiteral("basetemp"), QStringLiteral("insert"),
            QStringLiteral("复制失败"), QStringLiteral("new.Name='坏人'"));
        printSelectedStaff(nullptr, 2, { good, bad });
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, MessageKind::Error);
        QVERIFY(messages.lastText().contains(QStringLiteral("复制失败")));
        QCOMPARE(baseTempNames(db), QStringList { QStringLiteral("好人") });
        // Still the one dialog from the first print: a failed copy must not lead to a preview.
        QCOMPARE(run.dialogs, 1);
    }

    void design_command_needs_the_right_after_the_file_test()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        QStringList shown;
        // Records class names instead of exporting, because the point here is which dialog opens.
        DialogRunner::setHandler([&shown](QDialog& dialog) {
            shown << dialog.metaObject()->className();
            return int(QDialog::Rejected);
        });
        // The third argument of designReport names the right, matching this column of operator; 0
        // withholds it.
        folder.db().execute(QStringLiteral("insert into operator (username, hetong_edit_report) values ('打字员', 0)"));
        folder.context().session().CurrentOperator = QStringLiteral("打字员");
        designReport(nullptr, QStringLiteral("ldht.rmf"), QStringLiteral("hetong_edit_report"));
        QCOMPARE(messages.lastText(), QStringLiteral("对不起，您没有这个权限！"));
        QVERIFY(shown.isEmpty());
        folder.context().session().CurrentOperator = QStringLiteral("管理员");
        designReport(nullptr, QStringLiteral("ldht.rmf"), QStringLiteral("hetong_edit_report"));
        // Exactly one entry, so the designer opened for the second call and not for the refused
        // one.
        QCOMPARE(shown, QStringList { QStringLiteral("ReportDesigner") });
    }

    void preview_shows_the_laid_out_pages()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        // Starts at -1, which no page count can equal, so a handler that did not run is noticed.
        int pages = -1;
        QStringList zoomNames;
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("txl.pdf"));
        DialogRunner::setHandler([&](QDialog& dialog) {
            auto* preview = qobject_cast<ReportPreviewDialog*>(&dialog);
            // Has the pages painted now, so that pageCount() reports the current layout.
            preview->previewWidget()->updatePreview();
            pages = preview->previewWidget()->pageCount();
            for (QComboBox* zoom : preview->findChildren<QComboBox*>())
                zoomNames << zoom->accessibleName() << (zoom->lineEdit() ? zoom->lineEdit()->accessibleName() : "");
            preview->exportPdf(pdf);
            return int(QDialog::Rejected);
        });
        ReportData data({ QStringLiteral("Name"), QStringLiteral("sex") });
        for (int i = 0; i < 60; ++i)
            data.appendRow({ QStringLiteral("联系人%1").arg(i), QStringLiteral("女") });
        showReportPreview(
            nullptr, QStringLiteral("txl.rmf"), data, { { QStringLiteral("Meo_hj"), QStringLiteral("人员数：60") } });
        QVERIFY(messages.shown().isEmpty());
        // A separate engine on the same template and rows gives the page count the preview must
        // match. Sixty rows are enough for more than one page, so the match is not just 1 against
        // 1.
        ReportEngine engine(
            ReportTemplate::load(folder.context().folder().reportFile(QStringLiteral("txl.rmf"))), data);
        QCOMPARE(pages, engine.pageCount());
        QVERIFY(pages > 1);
        // The zoom box and its text are named for assistive technology, not by their value.
        QCOMPARE(zoomNames, (QStringList { QStringLiteral("缩放比例"), QStringLiteral("缩放比例") }));
        // A report holds personal data: its PDF is for its owner alone.
        QCOMPARE(
            QFile::permissions(pdf) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
    }
};

// Gives this file its own main() with a widget application, which the dialogs and the print
// preview need.
QTEST_MAIN(ReportPrintingTest)
#include "tst_report_printing.moc"
