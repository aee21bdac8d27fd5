/*
 * Runs the program's ordinary writes against a seeded archive and checks which entries the
 * database triggers leave in change_history. A write is looked up by name in one table, and the
 * entries above the last id noted beforehand are turned into short lines and compared with the
 * expected ones. Other cases roll writes back, alter the history from outside, start a new segment
 * or write from two threads, and then ask ChangeHistory::check() whether the hash chain is whole.
 * Seeding is done with capture paused, so the entry with id 1 comes from the first write of the
 * case.
 */
#include "access/OperatorAccounts.h"
#include "access/OperatorRights.h"
#include "base/RightCatalogue.h"
#include "changes/EmployeePosition.h"
#include "changes/Reinstatement.h"
#include "changes/Resignation.h"
#include "changes/Transfer.h"
#include "db/ChangeCapture.h"
#include "db/ColumnValues.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/SchemaUpgrade.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeHistory.h"
#include "lists/DepartmentTree.h"
#include "lists/ReferenceList.h"
#include "lists/ReferenceListCatalogue.h"
#include "main/MainWindowSettings.h"
#include "main/StaffDeletion.h"
#include "maintenance/DatabaseMaintenance.h"
#include "records/RecordStore.h"
#include "records/Seniority.h"
#include "subrecords/ContractModule.h"
#include "subrecords/SubrecordStore.h"
#include "support/JoinedRows.h"
#include "support/TestProgramFolder.h"

#include <QImage>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>
#include <functional>
#include <thread>

namespace {

// A fixed time for cases that compare recorded times or filter by day. They set it as the default
// clock before their first call of folder.db(), and cleanup() takes it away again.
const QDateTime kNow(QDate(2026, 3, 9), QTime(10, 30));

// Gives null a mark of its own, so that it differs from empty text. Blobs and secrets show a sign
// in place of content: a first photo reads Photo=∅→#, and a changed password userpass=*→*.
QString shown(const ChangeField::Value& value)
{
    switch (value.kind) {
    case ChangeField::Kind::Null:
        return QStringLiteral("∅");
    case ChangeField::Kind::Blob:
        return QStringLiteral("#");
    case ChangeField::Kind::Secret:
        return QStringLiteral("*");
    default:
        return value.text;
    }
}

// An entry as one line: kind|table|action|bid|column=old→new;...
QString describe(const ChangeEntry& entry)
{
    QStringList fields;
    for (const ChangeField& field : entry.fields)
        fields << QStringLiteral("%1=%2→%3").arg(field.column, shown(field.before), shown(field.after));
    // An entry without fields ends in a bare bar. The expected lines for inserts look like that,
    // for example 档案登记|baseinfo|I|2001|.
    return QStringList { entry.kind, entry.table, entry.action, entry.bid, fields.join(QLatin1Char(';')) }.join(
        QLatin1Char('|'));
}

// Returns the entries above `id`, ordered by group and, inside a group, as ChangeHistory::group()
// gives them. The expected lists depend on this order.
QList<ChangeEntry> entriesAfter(Database& db, qint64 id)
{
    QList<ChangeEntry> entries;
    Statement groups = db.prepare(QStringLiteral("select distinct grp from change_history where id>? order by grp"));
    groups.bind(1, id);
    while (groups.next()) {
        for (const ChangeEntry& entry : ChangeHistory::group(db, groups.integer(0), {})) {
            // group() is asked for a whole group, which could hold entries at or below the mark if
            // it was begun earlier, so the id is tested again.
            if (entry.id > id)
                entries << entry;
        }
    }
    return entries;
}

// Gives 0 for an empty history, so the next entry can be expected at the result plus one in either
// case.
qint64 lastId(Database& db)
{
    return db.scalar(QStringLiteral("select coalesce(max(id), 0) from change_history")).toLongLong();
}

// The archive the cases start from, written without history.
void seed(Database& db)
{
    // Lasts until the function returns, so none of the inserts below is recorded. Cases that
    // expect entries 1 to 3 after three writes depend on this.
    ChangePause pause(db);
    // The values are the old sides of the expected entries. For instance, bdwgl starts at 3 and
    // the seniority case expects 3→10, counted from the employment date given here.
    db.execute(QStringLiteral(
        "insert into baseinfo (BID, Name, Sex, Department, Technical, Business, WorkType, EmployDate, bdwgl, sflz) "
        "values ('1001', '张三', '男', '办公室', '技师', '组长', '车工', '2016-01-01', 3, 0)"));
    db.execute(
        QStringLiteral("insert into ldht (BID, StartDate, EndDate) values ('1001', '2025-01-01', '2027-12-31')"));
    // The ids are fixed because the department case renames id 2. Nobody seeded belongs to that
    // department, so its expected list holds no baseinfo entry.
    db.execute(QStringLiteral("insert into department_set (id, pid, department, department_bak, haschild) "
                              "values (1, 0, '办公室', '部门列表/办公室', 0), (2, 0, '财务科', '部门列表/财务科', 0)"));
    // Added only if absent, because the case that renames this value looks up its id by the text
    // and needs a single match.
    db.execute(QStringLiteral("insert into technical_set (technical) select '技师' "
                              "where not exists (select 1 from technical_set where technical='技师')"));
}

// The person must exist, as the result of findCurrent() is dereferenced without a test.
PersonnelRecord loaded(Database& db, const QString& bid)
{
    return RecordStore::load(db, *RecordStore::findCurrent(db, bid));
}

// Changes the archive as another tool would, past the program: the command-line tool on the
// file; on a server, a connection of someone allowed to switch the triggers off.
void tamper(Database& db, const QString& sql)
{
    if (!db.isLocalFile()) {
        std::unique_ptr<Database> outside = Database::openServer(db.server());
        outside->execute(QStringLiteral("set session_replication_role = replica"));
        outside->execute(sql);
        return;
    }
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), { db.path() });
    // A failed QVERIFY returns from this helper but not from the case that called it. Callers
    // therefore have to ask QTest::currentTestFailed() before relying on the change.
    QVERIFY2(tool.waitForStarted(), "the sqlcipher command line is needed (Debian package sqlcipher)");
    const QString key = TestProgramFolder::deliveredSettings().databaseKey;
    // The key has to be given before any other statement, or the tool cannot read the encrypted
    // file. A quote inside the key is doubled to stay within the SQL literal: a'b becomes a''b.
    tool.write(QStringLiteral("pragma key='%1';\n%2;\n.quit\n").arg(QString(key).replace("'", "''"), sql).toUtf8());
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    // The exit code alone is not relied on; a statement the tool rejects is reported on standard
    // error, so that must be empty as well.
    QVERIFY2(tool.readAllStandardError().isEmpty(), "the tool's change failed");
}

// A second connection to the same archive, recording as another operator on another computer.
std::unique_ptr<Database> secondConnection(Database& db, const QString& operatorName, const QString& host)
{
    std::unique_ptr<Database> other = db.isLocalFile()
        ? Database::open(db.path(), TestProgramFolder::deliveredSettings().databaseKey)
        : Database::openServer(db.server());
    // The operator's name is supplied by a function, and the lambda holds its own copy, so it
    // stays valid after this call has returned. The host is passed as fixed text, which lets a
    // case tell the two writers apart.
    ChangeCapture::install(
        *other, { [operatorName] { return operatorName; }, host, {}, RightCatalogue::columnSpellings() });
    return other;
}

using Write = std::function<void(Database&)>;

// The data rows name these writes by key. QHash::value() returns an empty function for an unknown
// name, and calling that throws std::bad_function_call, so a key renamed here must be renamed in
// the rows and in the direct calls too.
const QHash<QString, Write>& writes()
{
    static const QHash<QString, Write> table = {
        { "registration",
            [](Database& db) {
                PersonnelRecord record;
                record.setValue(QStringLiteral("BID"), QStringLiteral("2001"));
                record.setValue(QStringLiteral("Name"), QStringLiteral("李四"));
                RecordStore::insert(db, record);
            } },
        { "editing a department",
            [](Database& db) {
                PersonnelRecord record = loaded(db, QStringLiteral("1001"));
                record.setValue(QStringLiteral("Department"), QStringLiteral("财务科"));
                // The last argument is the number the person is stored under. It matters in the
                // renumbering write, where the record already carries the new one.
                RecordStore::update(db, record, QStringLiteral("1001"));
            } },
        { "editing nothing",
            [](Database& db) {
                PersonnelRecord record = loaded(db, QStringLiteral("1001"));
                // Saves the record just as it was loaded; the expected list is empty, so an update
                // that alters no value must leave no entry.
                RecordStore::update(db, record, QStringLiteral("1001"));
            } },
        { "photo change",
            [](Database& db) {
                PersonnelRecord record = loaded(db, QStringLiteral("1001"));
                QImage image(8, 8, QImage::Format_RGB32);
                image.fill(Qt::red);
                record.setPhoto(Photo::fromImage(image));
                RecordStore::update(db, record, QStringLiteral("1001"));
            } },
        { "renumbering",
            [](Database& db) {
                PersonnelRecord record = loaded(db, QStringLiteral("1001"));
                // The seeded contract carries the same number, so this one change reaches two
                // tables: the expected entries are ldht first, then baseinfo, both filed under
                // 1009.
                record.setValue(QStringLiteral("BID"), QStringLiteral("1009"));
                RecordStore::update(db, record, QStringLiteral("1001"));
            } },
        { "deletion", [](Database& db) { StaffDeletion::remove(db, { QStringLiteral("1001") }); } },
        { "contract deletion",
            [](Database& db) {
                // Relies on the single contract from seed(): the query has no condition and takes
                // whatever id it finds.
                SubrecordStore(db, ContractModule::descriptor())
                    .remove(db.scalar(QStringLiteral("select id from ldht")).toLongLong());
            } },
        { "transfer",
            [](Database& db) {
                TransferRequest request;
                request.before = *EmployeePosition::readCurrent(db, QStringLiteral("1001"));
                request.department = QStringLiteral("财务科");
                // Work type, post and title repeat the seeded values, so the department is the one
                // field the expected baseinfo entry shows.
                request.workType = QStringLiteral("车工");
                request.business = QStringLiteral("组长");
                request.technical = QStringLiteral("技师");
                request.date = QDate(2026, 3, 9);
                request.operatorName = QStringLiteral("管理员");
                Transfer::save(db, request);
            } },
        { "resignation",
            [](Database& db) {
                Resignation::save(db,
                    { *EmployeePosition::readCurrent(db, QStringLiteral("1001")), QStringLiteral("辞职"),
                        QDate(2026, 3, 9), QStringLiteral("管理员") });
            } },
        { "reference value renamed",
            [](Database& db) {
                ReferenceList list(db, *ReferenceListCatalogue::find(u"technical_set"));
                qint64 id
                    = db.scalar(QStringLiteral("select id from technical_set where technical='技师'")).toLongLong();
                // Inside a lambda a failed QCOMPARE leaves just the lambda. Qt Test still marks
                // the case as failed.
                QCOMPARE(int(list.rename(id, QStringLiteral("特级技师")).outcome), int(EntryOutcome::Saved));
            } },
        { "department renamed", [](Database& db) { DepartmentTree(db).rename(2, QStringLiteral("计财科")); } },
        { "operator added",
            [](Database& db) { OperatorAccounts::add(db, QStringLiteral("王五"), QStringLiteral("secret-1")); } },
        { "password changed",
            [](Database& db) {
                OperatorAccounts::setPassword(db, QStringLiteral("管理员"), QStringLiteral("secret-2"));
            } },
        { "rights granted",
            [](Database& db) {
                // The operator has to exist before rights can be loaded, which is why the expected
                // list starts with an operator insert ahead of the grant.
                OperatorAccounts::add(db, QStringLiteral("王五"), QStringLiteral("secret-1"));
                std::vector<bool> granted = OperatorRights::load(db, QStringLiteral("王五"));
                // Flips the first right in the catalogue. The matching data row expects 0→1 in
                // that right's column, so a new operator must start without it.
                granted[0] = !granted[0];
                OperatorRights::save(db, QStringLiteral("王五"), granted);
            } },
        { "parameter", [](Database& db) { MainWindowSettings::saveLeftWidth(db, 321); } },
        { "parameter unchanged",
            [](Database& db) { MainWindowSettings::saveLeftWidth(db, MainWindowSettings::load(db).leftWidth); } },
        { "seniority", [](Database& db) { Seniority::recalculateAll(db, QDate(2026, 3, 9)); } },
    };
    return table;
}

} // namespace

class TestChangeHistory : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Qt Test calls cleanup() after every case and data row, also when one stops early at a
        // failed check. Without it a fixed clock would carry over into the cases that follow.
        ChangeCapture::setDefaultClock({});
    }

    void each_write_records_exactly_its_changes_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("expected");
        // Read from the catalogue so that the expected line follows the column of the first right,
        // the one the grant flips.
        const QString rights = RightCatalogue::rights().front().column;
        QTest::newRow("registration") << QString("registration") << QStringList { "档案登记|baseinfo|I|2001|" };
        QTest::newRow("editing a department")
            << QString("editing a department") << QStringList { "档案修改|baseinfo|U|1001|Department=办公室→财务科" };
        QTest::newRow("editing nothing") << QString("editing nothing") << QStringList {};
        QTest::newRow("photo change") << QString("photo change")
                                      << QStringList { "档案修改|baseinfo|U|1001|P_Type=∅→jpg;Photo=∅→#" };
        QTest::newRow("renumbering") << QString("renumbering")
                                     << QStringList { "档案修改|ldht|U|1009|BID=1001→1009",
                                            "档案修改|baseinfo|U|1009|BID=1001→1009" };
        // A deletion keeps the old values so that the entry shows what was lost. Columns that were
        // null are not listed, and df_ljjfcs=0 appears although seed() does not set it.
        QTest::newRow("deletion") << QString("deletion")
                                  << QStringList { "档案删除|baseinfo|D|1001|BID=1001→∅;Name=张三→∅;Sex=男→∅;"
                                                   "EmployDate=2016-01-01→∅;bdwgl=3→∅;WorkType=车工→∅;"
                                                   "Department=办公室→∅;Technical=技师→∅;Business=组长→∅;"
                                                   "sflz=0→∅;df_ljjfcs=0→∅",
                                         "档案删除|ldht|D|1001|BID=1001→∅;StartDate=2025-01-01→∅;"
                                         "EndDate=2027-12-31→∅" };
        QTest::newRow("contract deletion")
            << QString("contract deletion")
            << QStringList { "劳动合同删除|ldht|D|1001|BID=1001→∅;StartDate=2025-01-01→∅;EndDate=2027-12-31→∅" };
        QTest::newRow("transfer") << QString("transfer")
                                  << QStringList { "员工调动|personchang|I|1001|",
                                         "员工调动|baseinfo|U|1001|Department=办公室→财务科" };
        QTest::newRow("resignation") << QString("resignation")
                                     << QStringList { "员工离职|lzda|I|1001|", "员工离职|baseinfo|U|1001|sflz=0→1" };
        // Renaming the value also changes the person who holds it, and that entry comes first. The
        // entry for the list itself has an empty number, as it belongs to no person.
        QTest::newRow("reference value renamed") << QString("reference value renamed")
                                                 << QStringList { "基本设置|baseinfo|U|1001|Technical=技师→特级技师",
                                                        "基本设置|technical_set|U||technical=技师→特级技师" };
        // Both the name and the stored path change in one row, so a single entry has to carry two
        // fields.
        QTest::newRow("department renamed")
            << QString("department renamed")
            << QStringList {
                   "部门设置|department_set|U||department=财务科→计财科;department_bak=部门列表/财务科→部门列表/计财科"
               };
        QTest::newRow("operator added") << QString("operator added") << QStringList { "操作员管理|operator|I||" };
        QTest::newRow("password changed")
            << QString("password changed") << QStringList { "修改口令|operator|U||userpass=*→*" };
        QTest::newRow("rights granted") << QString("rights granted")
                                        << QStringList { "操作员管理|operator|I||",
                                               QStringLiteral("操作员授权|operator|U||%1=0→1").arg(rights) };
        QTest::newRow("parameter") << QString("parameter") << QStringList { "参数设置|baseset|U||left_width=200→321" };
        QTest::newRow("parameter unchanged") << QString("parameter unchanged") << QStringList {};
        QTest::newRow("seniority") << QString("seniority") << QStringList { "重新计算工龄|baseinfo|U|1001|bdwgl=3→10" };
    }

    void each_write_records_exactly_its_changes()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, expected);
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        // Noted after seeding and before the write, so everything above it belongs to the write
        // under test.
        const qint64 before = lastId(db);
        writes().value(write)(db);
        QStringList recorded;
        for (const ChangeEntry& entry : entriesAfter(db, before)) {
            recorded << describe(entry);
            QCOMPARE(entry.operatorName, QStringLiteral("管理员"));
        }
        // Compares whole lists, so a missing entry, an extra one or a different order all fail.
        QCOMPARE(recorded, expected);
        QVERIFY(!ChangeHistory::check(db));
    }

    void a_rolled_back_write_leaves_no_entry_data()
    {
        QTest::addColumn<QString>("write");
        for (const char* write : { "editing a department", "renumbering", "deletion", "transfer", "password changed",
                 "reference value renamed" })
            QTest::newRow(write) << QString::fromUtf8(write);
    }

    void a_rolled_back_write_leaves_no_entry()
    {
        QFETCH(QString, write);
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        const qint64 before = lastId(db);
        {
            // Never committed, so it is rolled back at the end of the block. Transactions the
            // writes open themselves must nest inside it and not commit on their own.
            Transaction outer(db);
            writes().value(write)(db);
            // Shows that entries did exist inside the transaction. Without this a write that
            // recorded nothing would pass the comparison below.
            QVERIFY(lastId(db) > before);
        }
        QCOMPARE(lastId(db), before);
        QVERIFY(!ChangeHistory::check(db));
    }

    void a_failing_write_leaves_no_entry()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        const qint64 before = lastId(db);
        TransferRequest request;
        request.before = *EmployeePosition::readCurrent(db, QStringLiteral("1001"));
        request.before.bid = QStringLiteral("9999"); // nobody: the update finds no row and the save fails
        request.department = QStringLiteral("财务科");
        request.date = QDate(2026, 3, 9);
        // In a normal transfer the personchang entry comes before the baseinfo one, so a failure
        // at the update may have an entry behind it already. The comparison below requires it to
        // be gone.
        QVERIFY_THROWS_EXCEPTION(DbError, Transfer::save(db, request));
        QCOMPARE(lastId(db), before);
    }

    void a_cascade_is_one_group_and_a_later_write_another()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        const qint64 before = lastId(db);
        writes().value(QStringLiteral("renumbering"))(db);
        MainWindowSettings::saveLeftWidth(db, 333);
        // Lines come newest first with one line per group, so index 0 is the width change and
        // index 1 the renumbering before it.
        QList<ChangeLine> lines = ChangeHistory::lines(db, {}, 0, 10);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].first.table, QStringLiteral("baseset"));
        QCOMPARE(lines[0].count, 1);
        QCOMPARE(lines[1].count, 2);
        // A line is represented by the earliest entry of its group. The renumbering wrote two, so
        // that is the one right after the mark.
        QCOMPARE(lines[1].first.id, before + 1);
    }

    // A bulk replacement writes its entries itself, beside the triggers: they must be the
    // entries the triggers write, in one group and one unbroken chain.
    void a_bulk_replacement_records_what_the_triggers_record()
    {
        TestProgramFolder folder;
        ChangeCapture::setDefaultClock([] { return kNow; });
        Database& db = folder.db();
        seed(db);
        {
            ChangePause pause(db);
            // With the seeded contract, 1001 now has three rows in ldht; the extra insert after
            // the loop brings qingjia to three as well. The row of 1002 is there to show that the
            // replacement leaves others alone.
            for (const char* bid : { "1001", "1001", "1002" }) {
                db.execute(QStringLiteral("insert into ldht (BID, StartDate) values (?, '2026-01-01')"),
                    { QLatin1String(bid) });
                db.execute(
                    QStringLiteral("insert into qingjia (BID, Qjrq) values (?, '2026-02-01')"), { QLatin1String(bid) });
            }
            db.execute(QStringLiteral("insert into qingjia (BID, Qjrq) values ('1001', '2026-02-02')"));
        }
        const qint64 before = lastId(db);
        {
            // One scope and one transaction surround all three updates, which is what lets the
            // entries share a kind and a group.
            ChangeScope scope(db, ChangeKind::Editing);
            Transaction transaction(db);
            // The person is renumbered first. The entries for the other tables are expected to
            // show 张三 beside 1009, and at that point the name is found under the new number.
            db.execute(QStringLiteral("update baseinfo set BID='1009' where BID='1001'"));
            // Goes through the triggers and serves as the model for the ldht entries, which the
            // bulk replacement below writes itself.
            db.execute(QStringLiteral("update qingjia set BID='1009' where BID='1001'"));
            QCOMPARE(ColumnValues::replace(db, QStringLiteral("ldht"), QStringLiteral("BID"), QStringLiteral("1001"),
                         QStringLiteral("1009")),
                3);
            transaction.commit();
        }
        QVERIFY(!ChangeHistory::check(db));
        QHash<QString, QStringList> byTable;
        QSet<qint64> groups;
        Statement entries = db.prepare(
            QStringLiteral("select tbl, at, operator, host, kind, bid, label, action, fields, grp from change_history "
                           "where id>? order by id"));
        entries.bind(1, before);
        while (entries.next()) {
            QStringList values;
            // Column 0 is the table and serves as the key; columns 1 to 8 are compared. The group
            // in column 9 is collected separately, and the fixed clock makes the times equal.
            for (int column = 1; column <= 8; ++column)
                values << (entries.isNull(column) ? QStringLiteral("∅") : entries.text(column));
            byTable[entries.text(0)] << values.join(QLatin1Char('|'));
            groups.insert(entries.integer(9));
        }
        QCOMPARE(byTable.value(QStringLiteral("ldht")).size(), 3);
        // Apart from the table name, the entries from the bulk replacement must match those of the
        // triggers value for value and in the same order.
        QCOMPARE(byTable.value(QStringLiteral("ldht")), byTable.value(QStringLiteral("qingjia")));
        QVERIFY(byTable.value(QStringLiteral("ldht")).first().contains(QStringLiteral("|1009|张三|U|")));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ldht where BID='1002'")).toInt(), 1);
        // The three rows must also show row_version 1 after a single replacement, so the version
        // column is covered along with the value.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ldht where BID='1009' and row_version=1")).toInt(), 3);
    }

    void the_writer_time_and_computer_are_recorded()
    {
        TestProgramFolder folder;
        ChangeCapture::setDefaultClock([] { return kNow; });
        Database& db = folder.db();
        seed(db);
        writes().value(QStringLiteral("editing a department"))(db);
        // The newest line is the edit just made, and its first entry is the only one in that
        // group.
        ChangeEntry entry = ChangeHistory::lines(db, {}, 0, 1).first().first;
        QCOMPARE(entry.at, QStringLiteral("2026-03-09 10:30:00"));
        QCOMPARE(entry.host, QSysInfo::machineHostName());
        QCOMPARE(ChangeCaptions::fieldLine(entry.table, entry.fields.first()), QStringLiteral("部门：办公室 → 财务科"));
    }

    void filters_find_who_changed_a_persons_department()
    {
        TestProgramFolder folder;
        ChangeCapture::setDefaultClock([] { return kNow; });
        Database& db = folder.db();
        seed(db);
        writes().value(QStringLiteral("editing a department"))(db);
        MainWindowSettings::saveLeftWidth(db, 333);
        writes().value(QStringLiteral("registration"))(db);
        auto found = [&](ChangeFilter filter) {
            QStringList lines;
            // Shortens a line to table and number. A parameter change belongs to no person and so
            // reads "baseset:".
            for (const ChangeLine& line : ChangeHistory::lines(db, filter, 0, 50))
                lines << line.first.table + QLatin1Char(':') + line.first.bid;
            return lines;
        };
        ChangeFilter byName;
        byName.person = QStringLiteral("张三");
        QCOMPARE(found(byName), QStringList { "baseinfo:1001" });
        ChangeFilter byNumber;
        byNumber.person = QStringLiteral("2001");
        QCOMPARE(found(byNumber), QStringList { "baseinfo:2001" });
        ChangeFilter byTable;
        byTable.table = QStringLiteral("baseset");
        QCOMPARE(found(byTable), QStringList { "baseset:" });
        ChangeFilter byKind;
        // The registration was written by the same operator, but under a kind of its own, so the
        // kind is what keeps 2001 out of this result.
        byKind.kind = ChangeKind::Editing;
        byKind.operatorName = QStringLiteral("管理员");
        QCOMPARE(found(byKind), QStringList { "baseinfo:1001" });
        ChangeFilter inPeriod;
        inPeriod.from = kNow.date();
        // The same day at both ends must find all three writes made at 10:30, so the last day
        // counts in full. Moving both ends one day on finds none.
        inPeriod.to = kNow.date();
        QCOMPARE(found(inPeriod).size(), 3);
        inPeriod.from = inPeriod.to = kNow.date().addDays(1);
        QCOMPARE(found(inPeriod), QStringList {});
    }

    void passwords_never_reach_the_history()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        writes().value(QStringLiteral("operator added"))(db);
        writes().value(QStringLiteral("password changed"))(db);
        // Removal is included because a deletion records old values, which is another way the
        // password column could get into the history.
        OperatorAccounts::remove(db, QStringLiteral("王五"));
        const QString stored
            = joinedRows(db, QStringLiteral("select fields from change_history order by id"), QString());
        const QString hash
            = db.scalar(QStringLiteral("select userpass from operator where username='管理员'")).toString();
        // Both passwords used by the writes contain this word, so one search covers them.
        QVERIFY(!stored.contains(QStringLiteral("secret")));
        QVERIFY(!stored.contains(hash));
        // Encoded Argon2id hashes begin with this mark. It covers the hashes that are not compared
        // by value, such as those of the operator already removed.
        QVERIFY(!stored.contains(QStringLiteral("$argon2id$")));
        ChangeEntry change = ChangeHistory::lines(db, { .kind = ChangeKind::Password }, 0, 1).first().first;
        QCOMPARE(ChangeCaptions::fieldLine(change.table, change.fields.first()), QStringLiteral("密码已修改"));
    }

    void the_program_cannot_rewrite_the_history()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        // Leaves an entry in the history, so that the update and the delete below have a row to
        // act on and be refused for.
        writes().value(QStringLiteral("editing a department"))(db);
        QVERIFY_THROWS_EXCEPTION(DbError, db.execute(QStringLiteral("update change_history set operator='某人'")));
        QVERIFY_THROWS_EXCEPTION(DbError, db.execute(QStringLiteral("delete from change_history")));
        QVERIFY(ChangeHistory::count(db) > 0);
    }

    void tampering_with_the_command_line_tool_is_found_at_its_position_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("position");
        // The history under test has three entries: 1 is the registration, 2 the department edit,
        // whose fields contain 财务科, and 3 the width change.
        QTest::newRow("value edited") << QString(
            "update change_history set fields=replace(fields, '财务科', '人事科') where id=2")
                                      << qint64(2);
        QTest::newRow("operator edited") << QString("update change_history set operator='某人' where id=3")
                                         << qint64(3);
        QTest::newRow("entry deleted") << QString("delete from change_history where id=2") << qint64(2);
        // Copies entry 3 to id 100 with a prev that fits the chain's end, but with a hash made for
        // other content. The expected position is 4, so the place in the sequence is reported and
        // not the id.
        QTest::newRow("entry inserted") << QString(
            "insert into change_history (id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, "
            "prev, hash) select 100, at, operator, host, kind, 100, tbl, rid, bid, label, action, fields, hash, "
            "hash from change_history where id=3")
                                        << qint64(4);
        QTest::newRow("first entry deleted") << QString("delete from change_history where id=1") << qint64(1);
    }

    void tampering_with_the_command_line_tool_is_found_at_its_position()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, position);
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        writes().value(QStringLiteral("registration"))(db);
        writes().value(QStringLiteral("editing a department"))(db);
        MainWindowSettings::saveLeftWidth(db, 333);
        QCOMPARE(ChangeHistory::count(db), qint64(3));
        QVERIFY(!ChangeHistory::check(db));

        tamper(db, sql);
        // The checks inside tamper() end that helper and nothing more. Going on after a failure
        // would test a history that was not altered.
        if (QTest::currentTestFailed())
            return;

        std::optional<ChainBreak> broken = ChangeHistory::check(db);
        QVERIFY(broken);
        QCOMPARE(broken->position, position);
        // With three entries, the newest two reach back to position 2. A removed first entry
        // leaves 2 and 3 intact and linked, so this shorter check has to stay silent while the
        // full one finds it.
        QVERIFY(broken->message().contains(QStringLiteral("第 %1 条").arg(position)));
        // The start-up check looks at the newest entries only; a break among them is found there too.
        QCOMPARE(ChangeHistory::check(db, 2).has_value(), position >= 2);
    }

    void initialisation_starts_a_segment_that_names_the_old_chain()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        writes().value(QStringLiteral("editing a department"))(db);
        // Has to be read before the initialisation, because the old entries are gone afterwards
        // and the new first entry must name this hash.
        const QString oldEnd = ChangeHistory::lastHash(db);
        QTemporaryDir safety;
        if (db.isLocalFile()) {
            // No value means success here. On a server the same call is expected to return one,
            // and the count after it shows the history untouched.
            QVERIFY(!DatabaseMaintenance::initialise(db, safety.path(), {}, kNow));
        } else {
            // A server's archive is not emptied from a clerk's computer; the history's part of
            // an initialisation is the same on both.
            QVERIFY(DatabaseMaintenance::initialise(db, safety.path(), {}, kNow));
            QCOMPARE(ChangeHistory::count(db), qint64(1));
            // Emptying and starting anew share one transaction, so the history is not left empty
            // between the two steps.
            Transaction transaction(db);
            ChangeHistory::clearForInitialisation(db);
            ChangeHistory::startSegment(db, ChangeKind::Initialisation, oldEnd, {});
            transaction.commit();
        }
        QCOMPARE(ChangeHistory::count(db), qint64(1));
        // The first entry of a segment points to the end of the chain before it. The check must
        // accept such a prev, and the entry written next has to continue from this one.
        QCOMPARE(db.scalar(QStringLiteral("select prev from change_history where id=1")).toString(), oldEnd);
        QCOMPARE(db.scalar(QStringLiteral("select kind from change_history where id=1")).toString(),
            ChangeKind::Initialisation);
        QVERIFY(!ChangeHistory::check(db));
        writes().value(QStringLiteral("registration"))(db);
        QCOMPARE(ChangeHistory::count(db), qint64(2));
        QVERIFY(!ChangeHistory::check(db));
    }

    void a_column_added_by_an_upgrade_is_recorded()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        SchemaUpgrade::addColumnIfMissing(
            db, QStringLiteral("baseinfo"), QStringLiteral("txlb"), QStringLiteral("text"));
        // The write below goes through a connection opened after the column was added, and its
        // entry must name that column.
        folder.context().replaceDatabase(db.isLocalFile()
                ? Database::open(db.path(), TestProgramFolder::deliveredSettings().databaseKey)
                : Database::openServer(db.server()));
        // The reference is fetched again because the object `db` referred to has been replaced;
        // `db` is not used from here on.
        Database& reopened = folder.db();
        const qint64 before = lastId(reopened);
        {
            ChangeScope scope(reopened, ChangeKind::Editing);
            // This is plain SQL, so the surrounding scope supplies the kind that the expected line
            // begins with.
            reopened.execute(QStringLiteral("update baseinfo set txlb='甲' where BID='1001'"));
        }
        // value(0) gives a default entry if nothing was recorded, so the case then fails at the
        // comparison and does not read past an empty list.
        QCOMPARE(
            describe(entriesAfter(reopened, before).value(0)), QStringLiteral("档案修改|baseinfo|U|1001|txlb=∅→甲"));
    }

    void the_upgrade_adds_the_right_for_the_administrator_only_once()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        SchemaUpgrade::apply(db);
        // A second run must go through without an error and leave the administrator's right in
        // place.
        SchemaUpgrade::apply(db);
        QCOMPARE(db.scalar(QStringLiteral("select biangeng from operator where username='管理员'")).toInt(), 1);
        OperatorAccounts::add(db, QStringLiteral("王五"), QStringLiteral("x"));
        QCOMPARE(db.scalar(QStringLiteral("select biangeng from operator where username='王五'")).toInt(), 0);
    }

    void two_connections_writing_at_once_keep_one_chain()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        db.execute(
            QStringLiteral("insert into baseinfo (BID, Name, Department, sflz) values ('1002', '李四', '办公室', 0)"));
        // Read after the second person was added outside any pause, so an entry from that insert
        // does not count towards the total below.
        const qint64 before = lastId(db);
        std::unique_ptr<Database> other = secondConnection(db, QStringLiteral("王五"), QStringLiteral("另一台电脑"));
        constexpr int kRounds = 12;
        // Each change is two rows in one transaction: its entries must stay one group, in a
        // chain that the other connection's entries continue and never fork.
        auto writer = [](Database& connection, QString bid, QString* failure) {
            // An exception that left the thread function would end the whole program. The text is
            // handed back through `failure` and checked after both threads have been joined.
            try {
                for (int round = 0; round < kRounds; ++round) {
                    ChangeScope scope(connection, ChangeKind::Editing);
                    Transaction transaction(connection);
                    // The department differs in every round, from 科室0 to 科室11. Writing the same
                    // value again would leave no entry and upset the count.
                    connection.execute(QStringLiteral("update baseinfo set Department=? where BID=?"),
                        { QStringLiteral("科室%1").arg(round), bid });
                    // Adding 10 to the round gives days 10 to 21, two digits each and valid
                    // without padding.
                    connection.execute(QStringLiteral("insert into ldht (BID, StartDate) values (?, ?)"),
                        { bid, QStringLiteral("2026-01-%1").arg(round + 10) });
                    transaction.commit();
                }
            } catch (const std::exception& error) {
                *failure = QString::fromUtf8(error.what());
            }
        };
        QString firstFailure, secondFailure;
        // std::thread copies its arguments, so the connection is wrapped in std::ref. Each thread
        // has a connection and a failure text to itself.
        std::thread first(writer, std::ref(db), QStringLiteral("1001"), &firstFailure);
        std::thread second(writer, std::ref(*other), QStringLiteral("1002"), &secondFailure);
        first.join();
        second.join();
        QVERIFY2(firstFailure.isEmpty(), qPrintable(firstFailure));
        QVERIFY2(secondFailure.isEmpty(), qPrintable(secondFailure));

        // Two writers times 12 rounds times 2 entries makes 48, which is 4 * kRounds.
        QCOMPARE(lastId(db) - before, qint64(4 * kRounds));
        QVERIFY(!ChangeHistory::check(db));
        const QList<ChangeLine> lines = ChangeHistory::lines(db, {}, 0, 2 * kRounds);
        QCOMPARE(lines.size(), 2 * kRounds);
        for (const ChangeLine& line : lines) {
            QCOMPARE(line.count, 2);
            const QList<ChangeEntry> group = ChangeHistory::group(db, line.first.group, {});
            // Each writer changes one person only, so equal numbers within a group show that
            // entries of the two connections were not mixed.
            QCOMPARE(group[0].bid, group[1].bid);
            QCOMPARE(group[0].at, group[1].at);
            // The number tells which connection wrote the group: 1001 goes through the program's
            // own one, 1002 through the one installed for 王五.
            QCOMPARE(group[0].operatorName,
                group[0].bid == QLatin1String("1001") ? QStringLiteral("管理员") : QStringLiteral("王五"));
            QCOMPARE(group[1].host, group[0].host);
        }
    }

    void career_line_of_one_person()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seed(db);
        writes().value(QStringLiteral("transfer"))(db);
        writes().value(QStringLiteral("resignation"))(db);
        QStringList steps;
        // The career is asked for by the row id of the person and not by the number.
        const qint64 person = db.scalar(QStringLiteral("select id from baseinfo where BID='1001'")).toLongLong();
        for (const CareerStep& step : ChangeHistory::career(db, person))
            steps << step.event + QLatin1Char(':') + step.detail;
        // The extra parentheses keep the macro from splitting the braced list at its comma. The
        // steps are expected oldest first.
        QCOMPARE(steps, (QStringList { "调动:办公室 → 财务科", "离职:员工离职" }));
    }
};

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
