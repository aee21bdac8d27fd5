/*
 * Checks that what is derived from baseinfo, the tally of current staff in staff_tally and the
 * indexes used for counting, agrees with the rows after each tested way of writing. Each data row
 * carries a function that performs one such write; the test adds four employees, checks, runs the
 * function and checks again. derivedDataIsExact does the comparing, by setting the program's own
 * figures against counts made from the rows themselves. Two further tests damage or drop the
 * derived structures and let DerivedData::ensure restore them, and follow the tally through
 * changes of sflz.
 */
#include "changes/Reinstatement.h"
#include "changes/Resignation.h"
#include "changes/ResignedArchive.h"
#include "changes/Transfer.h"
#include "db/Database.h"
#include "db/DerivedData.h"
#include "db/Dialect.h"
#include "lists/ReferenceList.h"
#include "lists/ReferenceListCatalogue.h"
#include "main/StaffDeletion.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/DatabaseRestore.h"
#include "records/PersonnelRecord.h"
#include "records/RecordStore.h"
#include "records/Seniority.h"
#include "records/StaffImport.h"
#include "sheet/SheetReader.h"
#include "stats/CategoryStatistics.h"
#include "stats/StatisticsCatalogue.h"
#include "support/JoinedRows.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QtTest>
#include <functional>

namespace {

// A fixed day, so that years of service and statistics come out the same whenever the tests run.
const QDate kToday(2024, 6, 30);

// With sflz 0 the row counts as current staff, with 1 it does not. gl is stored as 1 on purpose
// out of step with JobDate: from 2005-07-01 to kToday are 18 full years, so recalculating has
// something to change.
void addEmployee(Database& db, const QString& bid, const QString& sex, const QString& department, int sflz = 0)
{
    StaffRow(bid, QStringLiteral("员工") + bid)
        .set("Sex", sex)
        .set("Nation", QStringLiteral("汉族"))
        .set("Department", department)
        .set("BirthDate", QStringLiteral("1985-03-04"))
        .set("JobDate", QStringLiteral("2005-07-01"))
        .set("EmployDate", QStringLiteral("2010-07-01"))
        .set("gl", 1)
        .set("bdwgl", 1)
        .set("sflz", sflz)
        .addTo(db);
}

// The file's rows read past every index; the server keeps its indexes with the rows itself.
QString rowsPastIndexes(Database& db)
{
    // The result is put where a table name stands in a statement. "not indexed" is SQLite's clause
    // that forbids using an index on that table; without it the count could be answered from the
    // very index under test, and a wrong index would agree with itself.
    return db.isLocalFile() ? QStringLiteral("baseinfo not indexed") : QStringLiteral("baseinfo");
}

// The groups of a column read from the rows themselves. A missing text counts with the empty
// text; missing years of service count nowhere.
QList<QPair<QString, qint64>> groupsOfRows(Database& db, const StatCategoryDef& def)
{
    QList<QPair<QString, qint64>> groups;
    const QString column = QString::fromLatin1(def.column);
    // For a text column such as Sex this groups by coalesce(Sex,'') and uses count(*), so null and
    // '' fall into one group. For years it uses count of the column, which skips nulls. The order
    // matters because the two lists of groups are compared position by position.
    Statement rows = db.prepare(QStringLiteral("select %1, count(%2) from %3 where sflz=0 group by 1 order by 1")
                                    .arg(def.yearsSuffix ? column : QStringLiteral("coalesce(%1,'')").arg(column),
                                        def.yearsSuffix ? column : QStringLiteral("*"), rowsPastIndexes(db)));
    while (rows.next())
        groups.append({ rows.text(0), rows.integer(1) });
    return groups;
}

QList<QPair<QString, qint64>> groupsOfStatistics(Database& db, const StatCategoryDef& def)
{
    QList<QPair<QString, qint64>> groups;
    for (const StatGroup& group : CategoryStatistics::count(db, def.category, kToday)) {
        QString label = group.label;
        // Labels of years carry a suffix of one character after the number. It is cut off so that
        // the label equals the bare value that groupsOfRows reads.
        if (def.yearsSuffix)
            label.chop(1);
        groups.append({ label, group.count });
    }
    return groups;
}

// Every derived structure agrees with the rows: integrity_check compares each index with the
// table entry by entry, the tally must equal a count of the rows, and the statistics read
// through the indexes must equal the same groups read from the rows.
bool derivedDataIsExact(Database& db, QString& why)
{
    // A server keeps its indexes with the rows itself; the file's are compared entry by entry.
    QString integrity
        = db.isLocalFile() ? db.scalar(QStringLiteral("pragma integrity_check")).toString() : QStringLiteral("ok");
    // integrity_check answers with the single row "ok" when it finds nothing wrong; otherwise its
    // text becomes the failure message.
    if (integrity != QLatin1String("ok")) {
        why = integrity;
        return false;
    }
    qint64 rows
        = db.scalar(QStringLiteral("select count(*) from %1 where sflz=0").arg(rowsPastIndexes(db))).toLongLong();
    // Both functions that report the number of current staff are held against the same count, so
    // neither can drift away from the rows or from the other.
    if (DerivedData::currentStaff(db) != rows || CategoryStatistics::currentStaff(db) != rows) {
        why = QStringLiteral("tally %1, rows %2").arg(DerivedData::currentStaff(db)).arg(rows);
        return false;
    }
    for (const StatCategoryDef& def : StatisticsCatalogue::categories()) {
        // Age is not compared, so a passing check says nothing about its groups.
        if (def.category == StatCategory::Age)
            continue;
        if (groupsOfStatistics(db, def) != groupsOfRows(db, def)) {
            why = QStringLiteral("groups of ") + QLatin1String(def.column);
            return false;
        }
    }
    return true;
}

// This is a macro because QVERIFY2 returns from the function it stands in. Inside a helper
// function it would leave only the helper, and the test would run on after a failure.
#define VERIFY_EXACT(db)                                                                                               \
    do {                                                                                                               \
        QString why;                                                                                                   \
        QVERIFY2(derivedDataIsExact(db, why), qPrintable(why));                                                        \
    } while (false)

// Sets just four fields. What else a new employee needs, such as sflz, is left to
// RecordStore::insert, which is part of what the test covers.
PersonnelRecord record(const QString& bid, const QString& sex, const QString& department)
{
    PersonnelRecord r;
    r.setValue(QStringLiteral("BID"), bid);
    r.setValue(QStringLiteral("Name"), QStringLiteral("新员工"));
    r.setValue(QStringLiteral("Sex"), sex);
    r.setValue(QStringLiteral("Department"), department);
    return r;
}

EmployeePosition position(Database& db, const QString& bid)
{
    auto found = EmployeePosition::readCurrent(db, bid);
    // Throwing gives the test a readable failure for a wrong number; dereferencing the empty
    // optional would be undefined behaviour.
    if (!found)
        throw std::runtime_error("no such employee");
    return *found;
}

void resign(Database& db, const QString& bid)
{
    Resignation::save(db, { position(db, bid), QStringLiteral("个人原因"), kToday, QStringLiteral("管理员") });
}

// Drops the derived structures, as in a file written before they existed.
void dropDerivedData(Database& db)
{
    // The triggers go before the table, so that none is left on baseinfo to work on a table that
    // is gone. On a server the name is followed by "on baseinfo", because PostgreSQL wants the
    // table named when a trigger is dropped.
    const QStringList triggers = db.isLocalFile()
        ? QStringList { "staff_tally_insert", "staff_tally_delete", "staff_tally_update" }
        : QStringList { "staff_tally_change on baseinfo" };
    for (const QString& trigger : triggers)
        db.execute(QStringLiteral("drop trigger %1").arg(trigger));
    db.execute(QStringLiteral("drop table staff_tally"));
    for (const QString& index : DerivedData::countIndexes())
        db.execute(QStringLiteral("drop index %1").arg(index));
}

// A backup holding one more current employee than the live file.
QString backupWithOneMore(TestProgramFolder& f)
{
    // B9 is added, saved in the backup and then deleted from the live file. With three current
    // employees live, the backup holds four, so a restore that did nothing would leave the tally
    // at 3 and be noticed.
    QString backup = QDir(f.path()).filePath(QStringLiteral("P20240630.mdb"));
    addEmployee(f.db(), QStringLiteral("B9"), QStringLiteral("男"), QStringLiteral("生产部"));
    DatabaseBackup::writeTo(f.db(), backup);
    f.db().execute(QStringLiteral("delete from baseinfo where BID='B9'"));
    return backup;
}

using WritePath = std::function<void(TestProgramFolder&)>;

} // namespace

class DerivedDataTest : public QObject {
    Q_OBJECT

private slots:
    void every_write_path_keeps_the_derived_data_exact_data()
    {
        QTest::addColumn<WritePath>("write");
        // The department is one that none of the four employees has, so a new group must appear.
        QTest::newRow("registration") << WritePath([](TestProgramFolder& f) {
            RecordStore::insert(f.db(), record(QStringLiteral("N1"), QStringLiteral("女"), QStringLiteral("新部")));
        });
        // Changes sex, department and years of service at once while the tally stays at 3: only
        // the groups and the indexes can go wrong here.
        QTest::newRow("editing") << WritePath([](TestProgramFolder& f) {
            PersonnelRecord r = RecordStore::load(f.db(), *RecordStore::findCurrent(f.db(), QStringLiteral("A2")));
            r.setValue(QStringLiteral("Sex"), QStringLiteral("女"));
            r.setValue(QStringLiteral("Department"), QStringLiteral("技术部/一科"));
            r.setValue(QStringLiteral("gl"), 12);
            RecordStore::update(f.db(), r, QStringLiteral("A2"));
        });
        QTest::newRow("renumbering") << WritePath([](TestProgramFolder& f) {
            // The record carries the new number and the last argument the old one, by which the
            // stored row is still known.
            PersonnelRecord r = RecordStore::load(f.db(), *RecordStore::findCurrent(f.db(), QStringLiteral("A1")));
            r.setValue(QStringLiteral("BID"), QStringLiteral("Z1"));
            RecordStore::update(f.db(), r, QStringLiteral("A1"));
        });
        // Both employees are current, so the tally has to fall from 3 to 1 within one call.
        QTest::newRow("delete cascade") << WritePath([](TestProgramFolder& f) {
            StaffDeletion::remove(f.db(), { QStringLiteral("A1"), QStringLiteral("A3") });
        });
        QTest::newRow("import") << WritePath([](TestProgramFolder& f) {
            SheetContent sheet;
            // The first row holds the headings, the other two one employee each, both to be
            // counted as current: the tally goes from 3 to 5.
            sheet.rows
                = { { QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("部门"),
                        QStringLiteral("出生日期"), QStringLiteral("工龄"), QStringLiteral("本单位工龄"),
                        QStringLiteral("登记日期"), QStringLiteral("户口是否挂靠") },
                      { QStringLiteral("I1"), QStringLiteral("导入一"), QStringLiteral("男"), QStringLiteral("生产部"),
                          QStringLiteral("1990-01-02"), 3, 2, QStringLiteral("2024-01-02"), QStringLiteral("否") },
                      { QStringLiteral("I2"), QStringLiteral("导入二"), QStringLiteral("女"), QStringLiteral("新部"),
                          QStringLiteral("1991-02-03"), 4, 1, QStringLiteral("2024-01-02"), QStringLiteral("是") } };
            StaffImport import(sheet);
            // A problem found by check is thrown with its message, so a sheet that no longer fits
            // the import shows up as such and not as a wrong tally.
            if (auto problem = import.check(f.db()))
                throw std::runtime_error(problem->message.toStdString());
            import.write(f.db());
        });
        QTest::newRow("initialisation") << WritePath([](TestProgramFolder& f) {
            // A result that tests as true means failure here, hence the throw on it.
            if (DatabaseMaintenance::initialise(f.db(), f.context().folder().defaultBackupFolder()))
                throw std::runtime_error("initialisation failed");
        });
        QTest::newRow("restore") << WritePath(
            [](TestProgramFolder& f) { DatabaseRestore::replaceLive(f.context(), backupWithOneMore(f)); });
        QTest::newRow("restore of a file without the derived data") << WritePath([](TestProgramFolder& f) {
            QString backup = backupWithOneMore(f);
            {
                // The inner block closes this connection before replaceLive takes the file. The
                // backup then has neither tally nor triggers, and since the later check reads the
                // tally, the restore must have built them anew.
                auto old = Database::open(backup, f.db().key());
                dropDerivedData(*old);
            }
            DatabaseRestore::replaceLive(f.context(), backup);
        });
        QTest::newRow("transfer") << WritePath([](TestProgramFolder& f) {
            TransferRequest request;
            // The position is read before anything is changed, because the request carries the old
            // place along with the new one.
            request.before = position(f.db(), QStringLiteral("A2"));
            request.department = QStringLiteral("销售部");
            request.workType = QStringLiteral("电工");
            request.date = kToday;
            request.operatorName = QStringLiteral("管理员");
            Transfer::save(f.db(), request);
        });
        QTest::newRow("resignation") << WritePath([](TestProgramFolder& f) { resign(f.db(), QStringLiteral("A2")); });
        QTest::newRow("reinstatement") << WritePath([](TestProgramFolder& f) {
            // The employee has to resign first: the request refers to the row that the resignation
            // wrote to lzda, and its id is looked up there.
            resign(f.db(), QStringLiteral("A2"));
            ReinstatementRequest request;
            request.resignationId = f.db().scalar(QStringLiteral("select id from lzda where Bid='A2'")).toLongLong();
            request.name = QStringLiteral("员工A2");
            request.newBid = Reinstatement::freeNumber(f.db(), QStringLiteral("A2"));
            request.department = QStringLiteral("质检部");
            request.date = kToday;
            request.operatorName = QStringLiteral("管理员");
            Reinstatement::save(f.db(), request);
        });
        QTest::newRow("deleting from the resigned archive") << WritePath([](TestProgramFolder& f) {
            // R1 is not current, so the tally must stay at 3. That the write took place shows in
            // the number of rows, which drops from 4 to 3.
            qint64 id = f.db().scalar(QStringLiteral("select id from baseinfo where BID='R1'")).toLongLong();
            ResignedArchive::remove(f.db(), { { id, QStringLiteral("R1") } });
        });
        QTest::newRow("renaming a reference value") << WritePath([](TestProgramFolder& f) {
            ReferenceList list(f.db(), *ReferenceListCatalogue::find(u"nation_set"));
            ReferenceEntry first = list.entries().first();
            // Gives the entry's name to one current and one resigned employee first, so the
            // renaming has rows of both kinds to reach whichever entry comes first in the list.
            f.db().execute(QStringLiteral("update baseinfo set Nation=? where BID in ('A1', 'R1')"), { first.name });
            list.rename(first.id, QStringLiteral("改过的名"));
        });
        QTest::newRow("recalculating years of service")
            << WritePath([](TestProgramFolder& f) { Seniority::recalculateAll(f.db(), kToday); });
    }

    void every_write_path_keeps_the_derived_data_exact()
    {
        QFETCH(WritePath, write);
        // The prefix "restore" covers both restore rows, and the skip comes before any folder is
        // made.
        const QByteArray row = QTest::currentDataTag();
        if (TestServer::enabled() && (row.startsWith("initialisation") || row.startsWith("restore")))
            QSKIP("initialisation and restore work on the archive file; on a server they are refused "
                  "(tst_serverarchive_server)");
        TestProgramFolder folder;
        Database& db = folder.db();
        addEmployee(db, QStringLiteral("A1"), QStringLiteral("男"), QStringLiteral("生产部"));
        addEmployee(db, QStringLiteral("A2"), QStringLiteral("男"), QStringLiteral("生产部/一科"));
        addEmployee(db, QStringLiteral("A3"), QStringLiteral("女"), QStringLiteral("技术部"));
        addEmployee(db, QStringLiteral("R1"), QStringLiteral("女"), QStringLiteral("技术部"), 1);
        // Checked before the write as well, so that a difference found afterwards is due to the
        // write. The tally starts at 3, as R1 is added with sflz 1.
        VERIFY_EXACT(db);
        qint64 before = DerivedData::currentStaff(db);

        // The write functions report trouble by throwing. Caught here, it becomes a failure of
        // this data row with its message.
        try {
            write(folder);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }

        // The database is asked for again and db is not used after the write, because a restore
        // replaces the live database.
        VERIFY_EXACT(folder.db());
        // The write must really have run: every path above changes something the tally or an
        // index holds, so a check against an untouched file would prove nothing.
        QVERIFY(DerivedData::currentStaff(folder.db()) != before
            || folder.db().scalar(QStringLiteral("select count(*) from baseinfo")).toInt() != 4
            || joinedRows(
                   folder.db(), QStringLiteral("select BID||Sex||Nation||Department||gl from baseinfo order by id"))
                != QString(QStringLiteral("A1男汉族生产部1,A2男汉族生产部/一科1,A3女汉族技术部1,R1女汉族技术部1")));
    }

    void opening_puts_a_wrong_tally_right_and_adds_missing_structures()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addEmployee(db, QStringLiteral("A1"), QStringLiteral("男"), QStringLiteral("生产部"));
        addEmployee(db, QStringLiteral("A2"), QStringLiteral("女"), QStringLiteral("生产部"));
        // The rows hold two current employees, so 40 is plainly wrong and ensure has to count
        // again instead of trusting a tally that merely exists.
        db.execute(QStringLiteral("update staff_tally set current=40"));
        DerivedData::ensure(db);
        QCOMPARE(DerivedData::currentStaff(db), qint64(2));

        dropDerivedData(db);
        DerivedData::ensure(db);
        VERIFY_EXACT(db);
        // The insert after ensure shows that the triggers are back too. A tally that was only
        // counted once would stay at 2.
        addEmployee(db, QStringLiteral("A3"), QStringLiteral("女"), QStringLiteral("生产部"));
        QCOMPARE(DerivedData::currentStaff(db), qint64(3));
    }

    void the_tally_follows_sflz_both_ways_and_ignores_other_updates()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addEmployee(db, QStringLiteral("A1"), QStringLiteral("男"), QStringLiteral("生产部"));
        addEmployee(db, QStringLiteral("A2"), QStringLiteral("男"), QStringLiteral("生产部"), 1);
        QCOMPARE(DerivedData::currentStaff(db), qint64(1));
        // Runs over both rows, but only A2 goes from 1 to 0, so the tally rises by one. A1 already
        // had 0 and must not be counted a second time.
        db.execute(QStringLiteral("update baseinfo set sflz=0"));
        QCOMPARE(DerivedData::currentStaff(db), qint64(2));
        // sflz is named in the update yet keeps its value. The tally has to follow the change from
        // old to new value, not the mere mention of the column.
        db.execute(QStringLiteral("update baseinfo set sflz=0, Name='x'"));
        QCOMPARE(DerivedData::currentStaff(db), qint64(2));
        db.execute(QStringLiteral("update baseinfo set sflz=1 where BID='A1'"));
        QCOMPARE(DerivedData::currentStaff(db), qint64(1));
        // Deletes A1, which had already left the tally when its sflz became 1. Subtracting it
        // again would give 0 here and -1 after the last delete.
        db.execute(QStringLiteral("delete from baseinfo where sflz=1"));
        QCOMPARE(DerivedData::currentStaff(db), qint64(1));
        db.execute(QStringLiteral("delete from baseinfo"));
        QCOMPARE(DerivedData::currentStaff(db), qint64(0));
    }
};

QTEST_MAIN(DerivedDataTest)
#include "tst_deriveddata.moc"
