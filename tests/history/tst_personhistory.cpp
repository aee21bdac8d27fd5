/*
 * Checks that the change history follows a person and not his number. Helpers play out a career
 * through the program's own save routines or through SQL inside a change scope, which fills the
 * history; the tests then open the history window, from a record or by name, and compare the lines
 * it lists. Dialogs are answered by a DialogScript whose handlers must be registered before the
 * button that opens the dialog is clicked. The order of the career steps matters, since it decides
 * who holds a number at each moment.
 */
#include "base/ui/DialogRunner.h"
#include "changes/EmployeePosition.h"
#include "changes/Reinstatement.h"
#include "changes/Resignation.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeHistory.h"
#include "history/ui/TfrmPersonChoice.h"
#include "history/ui/Tfrmbgjl.h"
#include "records/RecordStore.h"
#include "records/ui/TfrmBaseedit.h"
#include "report/ui/ReportPreviewDialog.h"
#include "settings/AppContext.h"
#include "subrecords/ContractModule.h"
#include "subrecords/SubrecordStore.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Positions in the history tree as listed() reads them. They have to be changed together with the
// window's column order.
enum Column { KindColumn = 3, TableColumn = 4, BidColumn = 5, LabelColumn = 6 };

// Returns the record's id, which stays the same when the number changes and is what the history is
// later asked for.
qint64 registered(Database& db, const QString& bid, const QString& name)
{
    PersonnelRecord record;
    record.setValue(QStringLiteral("BID"), bid);
    record.setValue(QStringLiteral("Name"), name);
    record.setValue(QStringLiteral("Department"), QStringLiteral("办公室"));
    return RecordStore::insert(db, record);
}

// An older program let a current employee take a resigned person's number.
qint64 registeredOverResigned(Database& db, const QString& bid, const QString& name)
{
    // The insert bypasses RecordStore, so the scope has to be open while it runs for the change to
    // be captured as a registration.
    ChangeScope scope(db, ChangeKind::Registration);
    db.execute(
        QStringLiteral("insert into baseinfo (BID, Name, Department, sflz) values (?, ?, '办公室', 0)"), { bid, name });
    return db.lastInsertId();
}

// The contract row names its owner by number alone, so two people who held the same number cannot
// be told apart from this table.
void addContract(Database& db, const QString& bid, const QString& start)
{
    ChangeScope scope(db, ChangeKind::ofModule(QStringLiteral("劳动合同"), QStringLiteral("新增")));
    db.execute(
        QStringLiteral("insert into ldht (BID, StartDate, EndDate) values (?, ?, '2029-12-31')"), { bid, start });
}

void renumber(Database& db, qint64 id, const QString& bid)
{
    PersonnelRecord record = RecordStore::load(db, id);
    // Read before the new number is set, because the update needs the old one as well, for example
    // "00 03" when the record becomes "00003".
    const QString before = record.text(QStringLiteral("BID"));
    record.setValue(QStringLiteral("BID"), bid);
    RecordStore::update(db, record, before);
}

// The number must belong to a current employee, as the result of readCurrent is dereferenced at
// once.
void resign(Database& db, const QString& bid)
{
    Resignation::save(db,
        { *EmployeePosition::readCurrent(db, bid), QStringLiteral("辞职"), QDate(2026, 3, 9),
            QStringLiteral("管理员") });
}

// 张三's rows under his old number go back with him; 赵六's stay.
void reinstate(Database& db, const QString& oldBid, const QString& newBid)
{
    ReinstatementRequest request;
    // Finds the resignation by the old number, so resign() has to run first.
    request.resignationId = db.scalar(QStringLiteral("select id from lzda where Bid=?"), { oldBid }).toLongLong();
    request.name = QStringLiteral("张三");
    request.newBid = newBid;
    request.department = QStringLiteral("办公室");
    request.date = QDate(2026, 6, 1);
    request.reason = QStringLiteral("返聘");
    request.operatorName = QStringLiteral("管理员");
    // Both contracts may stand under 00001, so the number cannot pick 张三's. The insert entries in
    // the history carry the name of the person who held the number at that time, and their rid
    // gives the contract rows to move.
    Statement rows = db.prepare(
        QStringLiteral("select rid from change_history where tbl='ldht' and action='I' and label='张三' order by id"));
    while (rows.next())
        request.movedRows.append({ QStringLiteral("ldht"), rows.integer(0) });
    Reinstatement::save(db, request);
}

// Every entry the window lists, groups opened: "table action-kind | number | name".
QStringList listed(QTreeWidget* tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* line = tree->topLevelItem(i);
        // Opened before its children are counted, so that a line filled on opening is read
        // complete.
        tree->expandItem(line);
        QList<QTreeWidgetItem*> entries;
        bool group = false;
        // Children that name a table are entries of their own, which makes the line a group.
        // Without such a child the line itself is the entry.
        for (int j = 0; j < line->childCount(); ++j)
            group = group || !line->child(j)->text(TableColumn).isEmpty();
        if (group) {
            for (int j = 0; j < line->childCount(); ++j)
                entries << line->child(j);
        } else {
            entries << line;
        }
        for (QTreeWidgetItem* entry : entries)
            lines << QStringLiteral("%1|%2|%3")
                         .arg(entry->text(TableColumn), entry->text(BidColumn), entry->text(LabelColumn));
    }
    return lines;
}

// The record window's 变更记录 for the record: what it lists.
QStringList historyFromRecordWindow(qint64 id)
{
    DialogScript script;
    QStringList lines;
    // The lines are copied out while the dialog exists. Rejected then closes it, and click() below
    // returns after that, so the captured local is filled by then.
    script.on(QStringLiteral("Tfrmbgjl"), [&](QDialog& dialog) {
        lines = listed(dialog.findChild<QTreeWidget*>(QStringLiteral("HistoryTree")));
        return int(QDialog::Rejected);
    });
    TfrmBaseedit record({ id }, 0);
    record.findChild<QToolButton*>(QStringLiteral("HistoryBtn"))->click();
    return lines;
}

// Takes what follows the second bar, so "劳动合同|00003|王五" gives 王五. Repeats are dropped and the
// first occurrence keeps its place, so a history with one name in it gives a list of one.
QStringList names(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines)
        result << line.section(QLatin1Char('|'), 2);
    result.removeDuplicates();
    return result;
}

// Needs the pdftotext tool on the path; the last argument sends the text to standard output. A
// missing tool or a run over 30 seconds gives an empty string, on which the callers' text checks
// fail.
QString pdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    if (!text.waitForFinished(30000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

class TestPersonHistory : public QObject {
    Q_OBJECT

private slots:
    void a_renumbered_person_keeps_his_whole_history()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 wang = registered(db, QStringLiteral("00 03"), QStringLiteral("王五"));
        addContract(db, QStringLiteral("00 03"), QStringLiteral("2025-01-01"));
        renumber(db, wang, QStringLiteral("00003"));

        const QStringList lines = historyFromRecordWindow(wang);
        // Newest first. Renumbering changed the contract and the record, which gives the two lines
        // with 00003; the two below them are the contract and the registration under the old
        // number.
        QCOMPARE(lines,
            (QStringList {
                "劳动合同|00003|王五", "人员档案|00003|王五", "劳动合同|00 03|王五", "人员档案|00 03|王五" }));
    }

    void a_reinstated_person_is_never_labelled_with_who_took_his_number()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 zhang = registered(db, QStringLiteral("00001"), QStringLiteral("张三"));
        addContract(db, QStringLiteral("00001"), QStringLiteral("2020-01-01"));
        resign(db, QStringLiteral("00001"));
        // 赵六 can take 00001 from here on because 张三 has resigned. From now until the reinstatement
        // the number means 赵六, though the older entries under it are 张三's.
        const qint64 zhao = registeredOverResigned(db, QStringLiteral("00001"), QStringLiteral("赵六"));
        addContract(db, QStringLiteral("00001"), QStringLiteral("2026-05-01"));
        reinstate(db, QStringLiteral("00001"), QStringLiteral("00001A"));

        const QStringList his = historyFromRecordWindow(zhang);
        QCOMPARE(names(his), QStringList { QStringLiteral("张三") });
        // Reinstatement (record, contract moved, reinstatement row, resignation row removed),
        // resignation (resignation row, record), contract, registration.
        QCOMPARE(his,
            (QStringList { "人员档案|00001A|张三", "劳动合同|00001A|张三", "员工复职|00001A|张三",
                "员工离职|00001|张三", "员工离职|00001|张三", "人员档案|00001|张三", "劳动合同|00001|张三",
                "人员档案|00001|张三" }));

        const QStringList theirs = historyFromRecordWindow(zhao);
        // His contract and his registration, and nothing of 张三's time under the same number.
        QCOMPARE(theirs, (QStringList { "劳动合同|00001|赵六", "人员档案|00001|赵六" }));
    }

    void career_takes_a_name_and_asks_which_person_when_several_had_it()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("update baseset set Title='澄川机械厂'"));
        registered(db, QStringLiteral("00001"), QStringLiteral("张三"));
        resign(db, QStringLiteral("00001"));
        registered(db, QStringLiteral("00002"), QStringLiteral("张三"));
        reinstate(db, QStringLiteral("00001"), QStringLiteral("00001A"));
        // Gives the reinstated 张三 a third number, after 00001 and 00001A, so the choice has to
        // show the number he holds now.
        db.execute(QStringLiteral("update baseinfo set BID='00009' where BID='00001A'"));

        ScriptedMessages messages;
        DialogScript script;
        QStringList offered;
        QString pdf = QDir(folder.path()).filePath(QStringLiteral("career.pdf"));
        script.on(QStringLiteral("TfrmPersonChoice"), [&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("PersonList"));
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
            // Picks 00009, the person with the resignation and the reinstatement that the report
            // is checked for below.
            list->setCurrentRow(0);
            return int(QDialog::Accepted);
        });
        script.on(QStringLiteral("ReportPreviewDialog"), [&](QDialog& dialog) {
            // The cast rests on the script calling this handler for dialogs of that class name.
            static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
            return int(QDialog::Rejected);
        });
        Tfrmbgjl window;
        auto* person = window.findChild<QLineEdit*>(QStringLiteral("PersonEdt"));
        person->setText(QStringLiteral("张三"));
        window.findChild<QPushButton*>(QStringLiteral("CareerBtn"))->click();

        // One line per person and not per number held: the first 张三 had three numbers and is
        // offered once.
        QCOMPARE(offered, (QStringList { "00009 张三（办公室，在职）", "00002 张三（办公室，在职）" }));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("单位：澄川机械厂")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("姓名：张三")));
        QVERIFY(text.contains(QStringLiteral("编号：00009")));
        QVERIFY(text.contains(QStringLiteral("离职")));
        QVERIFY(text.contains(QStringLiteral("复职")));
        // The list now shows the one picked, whatever numbers he had.
        QCOMPARE(names(listed(window.tree())), QStringList { QStringLiteral("张三") });
        // The other 张三 has the same name, so the check of names above could not show that his
        // entries slipped in.
        QVERIFY(!listed(window.tree()).contains(QStringLiteral("人员档案|00002|张三")));

        // An unknown number or name says what was looked for.
        person->setText(QStringLiteral("李四"));
        window.findChild<QPushButton*>(QStringLiteral("CareerBtn"))->click();
        QCOMPARE(messages.lastText(), QStringLiteral("没有编号或姓名为“李四”的员工的变更记录！"));
    }
};

QTEST_MAIN(TestPersonHistory)
#include "tst_personhistory.moc"
