/*
 * Runs the compaction and initialisation commands on a temporary program folder and checks what
 * they leave behind. The commands get no database as an argument, so a TestProgramFolder has to
 * exist before they are called. Answers to the confirmation are queued in ScriptedMessages
 * beforehand, and the same object records the texts shown. The initialisation tests fill the
 * tables, take row counts, run the command and compare the counts again, so the snapshot must come
 * after the filling and before the command.
 */
#include "db/Database.h"
#include "db/Dialect.h"
#include "history/ChangeCheckpoint.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QtTest>

namespace {

// Tables whose row count must be 0 after a successful initialisation. A table not named here is
// expected to keep its count, so a new table with personal data has to be added or the test will
// demand that its rows survive.
const QStringList kEmptied = { "address", "baseinfo", "daily", "dfgl", "fzda", "gangwei", "gongshang", "gongzi", "ldht",
    "lzda", "peixun", "personchang", "qingjia", "zhengjian", "dacl_page", "dacl", "basetemp" };

// Asks the dialect instead of using a fixed list, so tables added to the schema later are counted
// and filled too.
QStringList allTables(Database& db)
{
    return db.dialect().tables(db);
}

// The history's checkpoints are left out: every copy of the archive adds one, also the
// safety copy of an initialisation that then fails.
QMap<QString, int> rowCounts(Database& db)
{
    // Comparing two of these maps checks the table names as well as the counts, so a lost or
    // additional table also shows as a difference.
    QMap<QString, int> counts;
    for (const QString& table : allTables(db)) {
        if (table != QLatin1String("change_checkpoint"))
            counts[table] = db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    return counts;
}

// One row in every table that has none, so that emptying and keeping both show.
void fillEveryTable(Database& db)
{
    // Runs before the loop, so a table it has already filled is skipped there instead of getting a
    // row of default values.
    ChangeCheckpoints::make(db); // the history's checkpoints and its signing key
    for (const QString& table : allTables(db)) {
        // Tables that already hold rows are left alone, so counts may exceed 1 and the tests
        // compare with a snapshot, not with a fixed number. The insert names no columns: a new
        // column that needs a value and has no default would make it fail.
        if (db.scalar(QStringLiteral("select count(*) from ") + table).toInt() == 0)
            db.execute(QStringLiteral("insert into ") + table + QStringLiteral(" default values"));
    }
}

// Builds a new QFileInfo on each call, because an existing one may return a cached size from
// before the compaction.
qint64 fileSize(TestProgramFolder& folder)
{
    return QFileInfo(folder.context().folder().databaseFile()).size();
}

} // namespace

class DataMaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    // On a server both are the administrator's, on the server (refused here: tst_serverarchive_server).
    void init()
    {
        // Qt Test calls init() before each test function, and a skip here keeps that function's
        // body from running.
        if (TestServer::enabled())
            QSKIP("compaction and initialisation work on the archive file and its safety copy; on a server they "
                  "are refused (tst_serverarchive_server)");
    }

    void compaction_asks_then_frees_the_unused_space()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // 40 rows of 50,000 bytes make about 2,000,000 bytes. SQLite normally keeps the pages of
        // deleted rows in the file as free pages, so the size taken after the delete still
        // includes them.
        for (int i = 0; i < 40; ++i)
            db.execute(QStringLiteral("insert into daily (Memo) values (zeroblob(50000))"));
        db.execute(QStringLiteral("delete from daily"));
        qint64 before = fileSize(folder);
        ScriptedMessages messages;

        messages.answerNext(false);
        runCompaction(nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("确实要压缩和修复数据库文件吗？"));
        QCOMPARE(fileSize(folder), before);

        messages.answerNext(true);
        // The same message list goes on growing from the declined run, so only its last entry is
        // checked from here on.
        runCompaction(nullptr);
        QCOMPARE(messages.lastText(), QStringLiteral("数据库压缩和修复成功！"));
        QCOMPARE(messages.shown().last().kind, MessageKind::Information);
        // Half is a loose bound: with about 2 MB of free pages in the old size, the test need not
        // know how large the remaining archive is.
        QVERIFY2(fileSize(folder) < before / 2, qPrintable(QString::number(fileSize(folder))));
        // The reference was obtained before the compaction, so this also shows that the connection
        // is still usable afterwards.
        QCOMPARE(db.scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
    }

    void compaction_is_refused_while_a_statement_is_reading()
    {
        TestProgramFolder folder;
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('a'), ('b')"));
        // Two rows are needed: after the first next() one is still to be read, which keeps the
        // statement active. SQLite cannot vacuum while a statement is in progress.
        Statement reading = folder.db().prepare(QStringLiteral("select DailyTitle from daily"));
        QVERIFY(reading.next());
        ScriptedMessages messages;
        messages.answerNext(true);

        runCompaction(nullptr);

        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        QCOMPARE(messages.lastText(), QStringLiteral("数据库正在使用中，暂时不能压缩和修复，请关闭其它窗口后再试。"));
        // The refusal must not disturb the reader, which can still fetch its second row.
        QVERIFY(reading.next());
    }

    void initialisation_empties_exactly_the_personnel_tables()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        fillEveryTable(db);
        QMap<QString, int> before = rowCounts(db);
        ScriptedMessages messages;
        messages.answerNext(true);

        QVERIFY(runInitialisation(nullptr));

        QCOMPARE(messages.shown().first().text,
            QStringLiteral("数据库初始化后，将删除所有人员相关资料信息！\n\n但保留基本设置信息！是否确认？"));
        QCOMPARE(messages.lastText(), QStringLiteral("数据初始化成功！"));
        QMap<QString, int> after = rowCounts(db);
        // The change history starts a new segment: one entry naming the end of the old chain.
        QCOMPARE(after.value(QStringLiteral("change_history")), 1);
        // Its checkpoints summed up the old chain and go with it; the signing key stays.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from change_checkpoint")).toInt(), 0);
        QCOMPARE(after.value(QStringLiteral("change_signing")), 1);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // Its count was checked above and follows neither rule of the loop: the table is
            // neither left empty nor left as it was.
            if (it.key() == QLatin1String("change_history"))
                continue;
            // For example, one row in "daily" must become 0, while one row in "baseset" must stay
            // 1.
            int expected = kEmptied.contains(it.key()) ? 0 : it.value();
            QVERIFY2(after[it.key()] == expected, qPrintable(it.key()));
        }
        // The loop above would accept 0 before and 0 after for a kept table, so this one insists
        // that rows are really there.
        for (const QString& kept : { "baseset", "operator", "fieldshow", "zdsz", "department_set", "nation_set",
                 "worktype_set", "ybqh", "tjfx" })
            QVERIFY2(after[kept] > 0, qPrintable(kept));
        QVERIFY(!db.inTransaction());
    }

    // Each row names the table whose delete is refused and the message for it. The position
    // matters: when "zhengjian" fails, the deletes done before it have to be undone.
    void initialisation_failing_part_way_leaves_every_table_as_it_was_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("first table") << "address" << QStringLiteral("通讯录数据表初始化失败！");
        QTest::newRow("middle table") << "ldht" << QStringLiteral("人员劳动合同数据初始化失败！");
        QTest::newRow("last table") << "zhengjian" << QStringLiteral("证件数据初始化失败！");
    }

    void initialisation_failing_part_way_leaves_every_table_as_it_was()
    {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        TestProgramFolder folder;
        Database& db = folder.db();
        fillEveryTable(db);
        // A temporary trigger lives only in this connection and makes the one delete fail.
        refuseWrites(
            db, QStringLiteral("refuse"), failing, QStringLiteral("delete"), QStringLiteral("locked for the test"));
        QMap<QString, int> before = rowCounts(db);
        ScriptedMessages messages;
        messages.answerNext(true);

        QVERIFY(!runInitialisation(nullptr));

        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        // The snapshot includes change_history, so a failed run must not leave the new entry there
        // that a successful one writes.
        QCOMPARE(rowCounts(db), before);
        QVERIFY(!db.inTransaction());
    }

    void initialisation_first_keeps_a_copy_of_everything_it_deletes()
    {
        TestProgramFolder folder;
        fillEveryTable(folder.db());
        QMap<QString, int> before = rowCounts(folder.db());
        ScriptedMessages messages;
        messages.answerNext(true);

        QVERIFY(runInitialisation(nullptr));

        QDir backups(folder.context().folder().defaultBackupFolder());
        QStringList copies = backups.entryList({ QStringLiteral("persondata-before-init-*.mdb") }, QDir::Files);
        QCOMPARE(copies.size(), 1);
        auto copy = Database::open(backups.filePath(copies.first()), folder.context().settings().databaseKey);
        // Equal counts show that the copy was taken before the first delete. The check on the live
        // archive below shows that the copy is a separate database.
        QCOMPARE(rowCounts(*copy), before);
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from baseinfo")).toInt(), 0);
    }

    void initialisation_is_refused_when_the_copy_cannot_be_written()
    {
        TestProgramFolder folder;
        fillEveryTable(folder.db());
        QMap<QString, int> before = rowCounts(folder.db());
        // A file where the backup folder belongs: no copy can be written there.
        QString backups = folder.context().folder().defaultBackupFolder();
        // A directory at this path would make opening the blocking file fail, so it has to go
        // first.
        QDir(backups).removeRecursively();
        QFile blocker(backups);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScriptedMessages messages;
        messages.answerNext(true);

        QVERIFY(!runInitialisation(nullptr));

        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        // Only the beginning of the message is compared; whatever follows it is left open.
        QVERIFY2(
            messages.lastText().startsWith(QStringLiteral("无法在初始化前保存现有数据的副本，数据初始化没有进行！")),
            qPrintable(messages.lastText()));
        QCOMPARE(rowCounts(folder.db()), before);
    }

    void initialisation_answer_no_changes_nothing()
    {
        TestProgramFolder folder;
        fillEveryTable(folder.db());
        QMap<QString, int> before = rowCounts(folder.db());
        ScriptedMessages messages;
        messages.answerNext(false);

        QVERIFY(!runInitialisation(nullptr));

        // The one message is the question itself, so declining brings up no result message.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(rowCounts(folder.db()), before);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp file, and it
// has to follow the class.
QTEST_MAIN(DataMaintenanceTest)
#include "tst_datamaintenance.moc"
