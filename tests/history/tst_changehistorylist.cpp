/*
 * Checks how recorded changes are worded, listed, filtered and printed. One data-driven test turns
 * hand-built entries into rows without a database. The others build a program folder, write to its
 * database, and compare what the history window, its messages or the exported PDF then show. A
 * window lists what is stored when it is constructed, so the writes have to come before it.
 */
#include "base/ui/DateLineEdit.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeHistory.h"
#include "history/ChangeRows.h"
#include "history/ui/Tfrmbgjl.h"
#include "main/StartupReminderCounts.h"
#include "report/ui/ReportPreviewDialog.h"
#include "settings/AppContext.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Positions in the window's tree. The rows from ChangeRows use the same positions for operator,
// kind and text, with the old and new values following at 8 and 9.
enum Column { AtColumn = 0, OperatorColumn = 1, KindColumn = 3, TextColumn = 7 };

// Wraps a string as a text value. An empty string still makes a text value here, unlike a bare {}
// which stands for no value at all; the rows below cover both.
ChangeField::Value text(const QString& value)
{
    return { ChangeField::Kind::Text, value };
}

// Builds an entry with a fixed time and operator, so a row's expected text depends only on table,
// action and fields. No kind is set, which leaves it to be worked out from table and action.
ChangeEntry entry(const QString& table, const QString& action, const QList<ChangeField>& fields)
{
    ChangeEntry e;
    e.at = QStringLiteral("2026-03-09 08:15:42");
    e.operatorName = QStringLiteral("管理员");
    e.table = table;
    e.action = action;
    e.fields = fields;
    return e;
}

// The archive's writes a clerk makes: a contract and a leave added, a parameter changed.
void clerksWrites(Database& db)
{
    // Written outside any scope, so its kind comes from the table and action: 人员档案新增.
    db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values ('1001', '张三', 0)"));
    {
        // The scope names the kind for writes made while it lives. The braces end it before the
        // next write, which would otherwise be listed under this kind too.
        ChangeScope scope(db, ChangeKind::ofModule(QStringLiteral("劳动合同"), QStringLiteral("新增")));
        db.execute(QStringLiteral("insert into ldht (BID, StartDate) values ('1001', '2026-01-01')"));
    }
    {
        ChangeScope scope(db, ChangeKind::ofModule(QStringLiteral("请销假情况"), QStringLiteral("新增")));
        db.execute(QStringLiteral("insert into qingjia (BID, Qjrq, Qjts) values ('1001', '2026-02-01', 3)"));
    }
    // The title is 5 + 300 = 305 characters, long enough to show whether a value gets cut. As the
    // last write it is also the top line of the window, which the detail test relies on.
    db.execute(QStringLiteral("update baseset set Title=?"), { QStringLiteral("澄川机械厂") + QString(300, u'长') });
}

QStringList columnsOf(Database& db, const QString& table)
{
    // The condition is never true, so no row comes back; only the column names of the result are
    // wanted.
    Statement query = db.prepare(QStringLiteral("select * from %1 where 1=0").arg(table));
    query.next();
    QStringList columns;
    for (int i = 0; i < query.columnCount(); ++i)
        columns << query.columnName(i);
    return columns;
}

} // namespace

// Tests that need a database declare their folder first. Locals are destroyed in reverse order, so
// the folder outlives the windows and scripts that depend on it.
class TestChangeHistoryList : public QObject {
    Q_OBJECT

private slots:
    void rows_read_as_a_clerk_reads_them_data()
    {
        QTest::addColumn<ChangeEntry>("entry");
        QTest::addColumn<QStringList>("expected"); // operator, kind, field, old, new

        // The entry carries 管理员 like the others, yet the row must name 程序 as operator: the start
        // date is written by the program, not by a person.
        QTest::newRow("the program's own last start")
            << entry("baseset", "U", { { "laststart", text("2026-03-08"), text("2026-03-09") } })
            << QStringList { "程序", "程序记录", "上次启动日期", "2026-03-08", "2026-03-09" };
        QTest::newRow("an empty old text") << entry("baseinfo", "U", { { "Phone1", text(""), text("12345") } })
                                           << QStringList { "管理员", "人员档案修改", "联系电话", "（空）", "12345" };
        // A missing old value must read the same as an empty one, （空）, so the reader never sees a
        // blank cell.
        QTest::newRow("no old value at all") << entry("baseinfo", "U", { { "Phone1", {}, text("12345") } })
                                             << QStringList { "管理员", "人员档案修改", "联系电话", "（空）", "12345" };
        QTest::newRow("a parameter by its caption")
            << entry("baseset", "U",
                   { { "alertuixiu", { ChangeField::Kind::Integer, "90" }, { ChangeField::Kind::Integer, "60" } } })
            << QStringList { "管理员", "系统参数修改", "退休提前提醒天数", "90", "60" };
        QTest::newRow("a right by its name") << entry("operator", "U",
            { { "biangeng", { ChangeField::Kind::Integer, "0" }, { ChangeField::Kind::Integer, "1" } } })
                                             << QStringList { "管理员", "操作员修改", "权限：变更记录", "0", "1" };
    }

    void rows_read_as_a_clerk_reads_them()
    {
        QFETCH(ChangeEntry, entry);
        QFETCH(QStringList, expected);
        const QStringList row = ChangeRows::rows({ entry }).value(0);
        // Picks operator, kind, field, old and new value; the remaining cells, such as the time,
        // are not compared.
        QCOMPARE((QStringList { row[1], row[3], row[7], row[8], row[9] }), expected);
    }

    void every_recorded_column_has_a_caption()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        for (const QString& table : ChangeCapture::recordedTables()) {
            for (const QString& column : columnsOf(db, table)) {
                // These two are skipped in any letter case, so they need no caption. Any other
                // column added to a recorded table fails this test until it gets one.
                if (column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0
                    || column.compare(QLatin1String("row_version"), Qt::CaseInsensitive) == 0)
                    continue;
                const QString caption = ChangeCaptions::column(table, column);
                // Both fallbacks count as missing: the catch-all 其他项目 and the bare column name,
                // whatever its case.
                QVERIFY2(caption != QStringLiteral("其他项目") && caption.compare(column, Qt::CaseInsensitive) != 0,
                    qPrintable(table + QLatin1Char('.') + column));
            }
        }
    }

    void the_day_of_the_last_start_is_no_change_anyone_made()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // Compared with a count taken beforehand, so entries already in a new folder do not
        // matter.
        const qint64 before = ChangeHistory::count(db);
        ReminderSettings::recordStart(db, QDate(2026, 3, 9));
        ReminderSettings::recordStart(db, QDate(2026, 3, 10));
        QCOMPARE(ChangeHistory::count(db), before);
        // Proves that the second start really was stored; an unchanged count alone would also pass
        // if nothing had been written.
        QCOMPARE(ReminderSettings::load(db).lastStart, QDate(2026, 3, 10));
    }

    void the_kind_filter_offers_and_finds_every_kind_the_list_shows()
    {
        TestProgramFolder folder;
        clerksWrites(folder.db());
        Tfrmbgjl window;
        auto* kinds = window.findChild<QComboBox*>(QStringLiteral("KindCmb"));
        // Copied out before the loop, because each search below refills the tree the kinds were
        // read from.
        QStringList shown;
        for (int i = 0; i < window.tree()->topLevelItemCount(); ++i)
            shown << window.tree()->topLevelItem(i)->text(KindColumn);
        // Newest first, the reverse of the order in clerksWrites.
        QCOMPARE(shown, (QStringList { "系统参数修改", "请销假情况新增", "劳动合同新增", "人员档案新增" }));
        for (const QString& kind : shown) {
            const int index = kinds->findText(kind);
            QVERIFY2(index >= 0, qPrintable(kind));
            kinds->setCurrentIndex(index);
            window.SearchBtnClick();
            // The four writes have four different kinds, so each filter must leave exactly one
            // line.
            QCOMPARE(window.tree()->topLevelItemCount(), 1);
            QCOMPARE(window.tree()->topLevelItem(0)->text(KindColumn), kind);
        }
    }

    void the_time_shows_to_the_second_and_a_long_value_reads_in_full()
    {
        TestProgramFolder folder;
        clerksWrites(folder.db());
        ScriptedMessages messages;
        Tfrmbgjl window;
        window.show();
        QTreeWidget* tree = window.tree();
        QTreeWidgetItem* line = tree->topLevelItem(0);
        // A date of 10, a space and a time of 8 characters make 19; a time without seconds would
        // give 16.
        QCOMPARE(line->text(AtColumn).size(), 19);
        // The first column of a tree also holds the indentation, so the text width alone would not
        // be enough room.
        QVERIFY(tree->header()->sectionSize(AtColumn)
            > tree->fontMetrics().horizontalAdvance(line->text(AtColumn)) + tree->indentation());

        // The button works on the current item, so the field's line is selected before the click.
        tree->setCurrentItem(line->child(0));
        window.findChild<QPushButton*>(QStringLiteral("DetailBtn"))->click();
        QCOMPARE(messages.shown().last().caption, QStringLiteral("变更内容"));
        const QString shown = messages.lastText();
        QVERIFY2(shown.contains(QStringLiteral("单位名称：")), qPrintable(shown));
        // All 300 repeated characters must follow the name; a shortened value would fail here.
        QVERIFY(shown.contains(QStringLiteral(" → 澄川机械厂") + QString(300, u'长')));
    }

    void a_reversed_or_empty_period_says_so()
    {
        TestProgramFolder folder;
        clerksWrites(folder.db());
        ScriptedMessages messages;
        Tfrmbgjl window;
        auto* from = window.findChild<DateLineEdit*>(QStringLiteral("FromDate"));
        auto* to = window.findChild<DateLineEdit*>(QStringLiteral("ToDate"));
        from->setDate(QDate(2030, 2, 1));
        to->setDate(QDate(2030, 1, 1));
        window.SearchBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("起始日期不能晚于截止日期！"));
        // A refused search leaves the four lines already listed in place.
        QCOMPARE(window.tree()->topLevelItemCount(), 4);

        // Now the period is in order, 2030-02-01 to 2030-03-01, but none of the writes falls in
        // it, so the search runs and empties the list.
        to->setDate(QDate(2030, 3, 1));
        window.SearchBtnClick();
        QCOMPARE(window.tree()->topLevelItemCount(), 0);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusLbl"))->text(),
            QStringLiteral("没有符合条件的变更记录，请放宽查询条件。"));
    }

    void the_print_counts_what_the_window_counts()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        clerksWrites(db);
        {
            // One write of several rows: one line of the window, three changes.
            ChangeScope scope(db, ChangeKind::Import);
            db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values ('2001', '甲', 0), "
                                      "('2002', '乙', 0), ('2003', '丙', 0)"));
        }
        ScriptedMessages messages;
        DialogScript script;
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("history.pdf"));
        // Registered before printing, since the handler runs when the preview opens. It exports
        // the PDF and then returns Rejected in place of a user closing the dialog.
        script.on(QStringLiteral("ReportPreviewDialog"), [&](QDialog& dialog) {
            static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
            return int(QDialog::Rejected);
        });
        Tfrmbgjl window;
        // Four single changes from clerksWrites plus three imported rows make 7, though the import
        // takes up one line.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusLbl"))->text(), QStringLiteral("已列出 7 条变更"));
        window.PrintBtnClick();
        QProcess text;
        // The dash sends the text to standard output, where it is read below. The test needs
        // pdftotext on the search path.
        text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("合计：共 7 条变更")), qPrintable(printed));
        // The print must use the caption of the parameter, not its column name.
        QVERIFY(!printed.contains(QStringLiteral("Title")));
    }
};

QTEST_MAIN(TestChangeHistoryList)
#include "tst_changehistorylist.moc"
