/*
 * Checks the rules for transfers, resignations, reinstatements and deletions from the archive of
 * resigned staff, directly on the database and without windows. A test that needs data builds a
 * TestProgramFolder, adds staff rows, calls save or remove, and compares the tables as text. In
 * baseinfo, sflz 0 marks a current person and 1 a resigned one. A resignation adds a row to lzda
 * and a reinstatement moves it on into fzda, so the helpers must run in that order. Several tests
 * change the data between reading and saving, or refuse a write, and expect a DbError with nothing
 * half done.
 */
#include "changes/Reinstatement.h"
#include "changes/Resignation.h"
#include "changes/ResignedArchive.h"
#include "changes/Transfer.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "support/RefusedWrites.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

const QDate kDay(2026, 3, 9);

// Returns the id of the new baseinfo row. Several rows can have the same number, and tests that
// add one twice use this id to tell them apart.
qint64 addStaff(Database& db, const QString& bid, const QString& name, int sflz = 0,
    const QString& department = QStringLiteral("生产部"))
{
    return StaffRow(bid, name)
        .set("Department", department)
        .set("WorkType", QStringLiteral("车工"))
        .set("Business", QStringLiteral("组长"))
        .set("Technical", QStringLiteral("技师"))
        .set("sflz", sflz)
        .addTo(db);
}

EmployeePosition current(Database& db, const QString& bid)
{
    std::optional<EmployeePosition> position = EmployeePosition::readCurrent(db, bid);
    return position.value_or(EmployeePosition {});
}

// The columns of every row of a table in id order, joined by "|" per row.
QStringList rows(Database& db, const QString& sql)
{
    // The query runs as given, so one that can return several rows needs its own order by for a
    // stable comparison.
    Statement statement = db.prepare(sql);
    QStringList result;
    while (statement.next()) {
        QStringList cells;
        for (int i = 0; i < statement.columnCount(); ++i)
            cells << statement.text(i);
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}

int count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

void resign(Database& db, const QString& bid, const QString& reason, const QDate& date = kDay)
{
    Resignation::save(db, { current(db, bid), reason, date, QStringLiteral("管理员") });
}

qint64 openResignationOf(Database& db, const QString& bid)
{
    // A number can have several resignations over time; the highest id picks the latest.
    return db.scalar(QStringLiteral("select id from lzda where Bid=? order by id desc"), { bid }).toLongLong();
}

// Call it after the resignation, because it looks up the lzda row. The new number is worked out
// here and not at saving, so a test can take that number in between and make the request stale.
ReinstatementRequest reinstatement(Database& db, const QString& bid, const QString& name)
{
    ReinstatementRequest request;
    request.resignationId = openResignationOf(db, bid);
    request.name = name;
    request.newBid = Reinstatement::freeNumber(db, bid);
    request.department = QStringLiteral("销售部/一组");
    request.workType = QStringLiteral("销售员");
    request.technical = QStringLiteral("助理工程师");
    request.business = QStringLiteral("");
    request.date = QDate(2026, 6, 1);
    request.reason = QStringLiteral("返聘");
    request.operatorName = QStringLiteral("管理员");
    return request;
}

QStringList listed(Database& db, const GridSource& source)
{
    GridModel model(db);
    model.setColumns(Reinstatement::listColumns());
    model.setSource(source);
    model.fetchAll();
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.value(row, "lzda.BID").toString() + QLatin1Char(' ')
                + model.value(row, "baseinfo.Name").toString();
    return result;
}

void refuseUpdates(Database& db, const QString& table)
{
    // The last text comes back in the DbError, which lets a test tell this refusal from another
    // failure.
    refuseWrites(db, QStringLiteral("refuse"), table, QStringLiteral("update"), QStringLiteral("refused by test"));
}

} // namespace

class ChangesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the test of the same name once for each row added here. The log column lists
    // old and new values in pairs: department, work type, title, post. In the first row 车工|钳工 is
    // the one pair that differs, and the blanks around 钳工 are gone.
    void transfer_logs_old_and_new_values_and_changes_the_record_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("workType");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("record");
        QTest::newRow("only the work type") << "生产部"
                                            << " 钳工 "
                                            << "组长"
                                            << "生产部|生产部|车工|钳工|技师|技师|组长|组长"
                                            << "生产部|钳工|组长|技师";
        // Two blanks count as a cleared post: the log ends with an empty new value after 组长, and
        // the record has an empty cell between work type and title.
        QTest::newRow("post cleared") << "生产部/二车间"
                                      << "车工"
                                      << "  "
                                      << "生产部|生产部/二车间|车工|车工|技师|技师|组长|"
                                      << "生产部/二车间|车工||技师";
    }

    void transfer_logs_old_and_new_values_and_changes_the_record()
    {
        QFETCH(QString, department);
        QFETCH(QString, workType);
        QFETCH(QString, business);
        QFETCH(QString, log);
        QFETCH(QString, record);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "7", "张三");
        addStaff(db, "8", "李四");
        // A resigned record shares number 7 with the current one, so a change that looked at the
        // number alone would hit both.
        addStaff(db, "7", "旧张三", 1, "仓库");

        TransferRequest request { current(db, "7"), department, workType, business, QStringLiteral("技师"), kDay,
            QStringLiteral("管理员"), QStringLiteral(" 调整 ") };
        Transfer::save(db, request);

        QCOMPARE(rows(db,
                     "select OldDeaPart, NewDeaPart, OldWorkType, NewWorkType, OldTech, NewTech, OldBuss, NewBuss "
                     "from personchang"),
            QStringList { log });
        QCOMPARE(rows(db, "select Bid, ChangDate, Operator, Memo from personchang"),
            QStringList { "7|2026-03-09|管理员|调整" });
        QCOMPARE(rows(db, "select Department, WorkType, Business, Technical from baseinfo where BID='7' and sflz=0"),
            QStringList { record });
        // The resigned person with the same number and the colleague stay as they were.
        QCOMPARE(rows(db, "select Department, WorkType from baseinfo where sflz=1 or BID='8' order by id"),
            (QStringList { "生产部|车工", "仓库|车工" }));
    }

    void nothing_entered_is_no_transfer()
    {
        TransferRequest request;
        request.department = QStringLiteral(" ");
        QVERIFY(request.nothingEntered());
        request.technical = QStringLiteral("技师");
        QVERIFY(!request.nothingEntered());
    }

    void missing_texts_are_written_as_empty_texts_by_a_transfer()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "7", "张三");
        // The columns become null before the position is read, so null texts reach the transfer
        // from the old values as well as from the empty fields of the request.
        db.execute(QStringLiteral("update baseinfo set WorkType=null, Business=null, Technical=null"));
        TransferRequest request { current(db, "7"), QStringLiteral(" 销售部 "), {}, {}, {}, kDay, {}, {} };
        Transfer::save(db, request);
        Statement log = db.prepare(QStringLiteral("select OldWorkType, NewWorkType, OldBuss, NewTech, Memo, Operator "
                                                  "from personchang"));
        QVERIFY(log.next());
        for (int c = 0; c < 6; ++c) {
            // A null text and an empty one compare equal as QString, so isNull is the check that
            // tells them apart. The message gives the index of the failing column.
            QVERIFY2(!log.isNull(c), qPrintable(QString::number(c)));
            QCOMPARE(log.text(c), QString());
        }
        QCOMPARE(db.scalar(QStringLiteral("select Department from baseinfo where BID='7'")).toString(),
            QStringLiteral("销售部"));
        QVERIFY(!db.scalar(QStringLiteral("select WorkType from baseinfo where BID='7'")).isNull());
    }

    void a_transfer_that_fails_half_way_leaves_neither_log_nor_record_change()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "7", "张三");
        // The insert into personchang is not refused, the update of baseinfo is. A count of 0
        // below therefore shows that the log entry does not outlive the failed update.
        refuseUpdates(db, "baseinfo");
        TransferRequest request { current(db, "7"), QStringLiteral("销售部"), {}, {}, {}, kDay, {}, {} };
        // A try block is used instead of the exception macro because the message is checked too.
        // QFAIL ends the test if save does not throw.
        try {
            Transfer::save(db, request);
            QFAIL("the transfer should have failed");
        } catch (const DbError& error) {
            QVERIFY(error.message().contains(QStringLiteral("refused by test")));
        }
        // The transaction must be closed by the time the exception reaches the caller, or later
        // writes would land inside it.
        QVERIFY(!db.inTransaction());
        QCOMPARE(count(db, "personchang"), 0);
        QCOMPARE(current(db, "7").department, QStringLiteral("生产部"));
    }

    void a_transfer_of_someone_no_longer_current_writes_nothing()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "7", "张三");
        TransferRequest request { current(db, "7"), QStringLiteral("销售部"), {}, {}, {}, kDay, {}, {} };
        // The request still holds the position read while the employee was current; save has to
        // find out that this no longer holds.
        db.execute(QStringLiteral("update baseinfo set sflz=1"));
        QVERIFY_THROWS_EXCEPTION(DbError, Transfer::save(db, request));
        QCOMPARE(count(db, "personchang"), 0);
        QCOMPARE(rows(db, "select Department from baseinfo"), QStringList { "生产部" });
    }

    void resignation_marks_exactly_the_current_record()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "7", "张三", 1, "仓库"); // an earlier 7 of the same name, resigned long ago
        addStaff(db, "7", "张三");
        addStaff(db, "8", "李四");

        resign(db, "7", QStringLiteral(" 自己手写的原因 "));

        // LZ_GZ holds the work type, LZ_ZW the post and LZ_ZC the title. The department 生产部 shows
        // that the values come from the current 7, since the earlier one has 仓库.
        QCOMPARE(rows(db, "select Bid, LZ_Dept1, LZ_GZ, LZ_ZW, LZ_ZC, LZ_YY, LZ_Date, LZ_Reg from lzda"),
            QStringList { "7|生产部|车工|组长|技师|自己手写的原因|2026-03-09|管理员" });
        QCOMPARE(rows(db, "select BID, sflz from baseinfo order by id"), (QStringList { "7|1", "7|1", "8|0" }));
    }

    void resignation_of_a_record_gone_meanwhile_rolls_back()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "7", "张三");
        EmployeePosition shown = current(db, "7");
        // Number and sflz still match after this, so it is the changed name that makes the save
        // refuse. A number alone does not identify a person.
        db.execute(QStringLiteral("update baseinfo set Name='改名'"));
        try {
            Resignation::save(db, { shown, QStringLiteral("辞职"), kDay, {} });
            QFAIL("the resignation should have failed");
        } catch (const DbError& error) {
            QVERIFY(error.message().contains(QStringLiteral("〖7〗")));
        }
        QCOMPARE(count(db, "lzda"), 0);
        QCOMPARE(rows(db, "select sflz from baseinfo"), QStringList { "0" });
    }

    void resign_reinstate_and_resign_again_keeps_one_open_and_one_closed_record()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "58", "王五");
        resign(db, "58", QStringLiteral("辞职"), QDate(2025, 1, 31));
        // The resignation has freed 58, so the person comes back without an added letter. The lzda
        // row goes away and its values reappear in fzda.
        Reinstatement::save(db, reinstatement(db, "58", "王五"));
        QCOMPARE(rows(db, "select BID, sflz, Department, WorkType, Technical, Business from baseinfo"),
            QStringList { "58|0|销售部/一组|销售员|助理工程师|" });
        resign(db, "58", QStringLiteral("退休"), QDate(2026, 9, 30));

        QCOMPARE(rows(db, "select Bid, LZ_Dept1, LZ_GZ, LZ_YY, LZ_Date from lzda"),
            QStringList { "58|销售部/一组|销售员|退休|2026-09-30" });
        // The Lz columns carry the position at the resignation, the Fz columns the new one. Fz_Zw
        // is empty because the request has an empty post, hence the two bars before 2026-06-01.
        QCOMPARE(rows(db,
                     "select Bid, Lz_Dept1, Lz_WorkType, Lz_Zc, Lz_Zw, Lz_Date, Lz_Reson, LZ_Reg, Fz_Dept1, "
                     "Fz_WorkType, Fz_Zc, Fz_Zw, Fz_Date, Fz_Reson, Fz_Reg from fzda"),
            QStringList { "58|生产部|车工|技师|组长|2025-01-31|辞职|管理员|销售部/一组|销售员|助理工程师||2026-06-01|"
                          "返聘|管理员" });
        QCOMPARE(rows(db, "select sflz from baseinfo"), QStringList { "1" });
    }

    // The suffix grows by one A until no current employee has the number. With 58 and 58A taken
    // the result is 58AA; with 58 and 58AA taken the first gap, 58A, wins. 58B blocks nothing.
    void the_returning_number_gets_as_many_a_as_it_needs_data()
    {
        QTest::addColumn<QStringList>("currentNumbers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList { "57", "58B" } << "58";
        QTest::newRow("taken") << QStringList { "58" } << "58A";
        QTest::newRow("taken twice") << QStringList { "58", "58A" } << "58AA";
        QTest::newRow("A free, AA taken") << QStringList { "58", "58AA" } << "58A";
    }

    void the_returning_number_gets_as_many_a_as_it_needs()
    {
        QFETCH(QStringList, currentNumbers);
        QFETCH(QString, expected);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "58", "王五");
        resign(db, "58", QStringLiteral("辞职"));
        for (const QString& number : currentNumbers)
            addStaff(db, number, QStringLiteral("新人") + number);
        addStaff(db, "58A", "另一位离职者", 1); // resigned staff are no obstacle

        QCOMPARE(Reinstatement::freeNumber(db, "58"), expected);
        Reinstatement::save(db, reinstatement(db, "58", "王五"));

        QCOMPARE(db.scalar("select BID from baseinfo where Name='王五' and sflz=0").toString(), expected);
        QCOMPARE(rows(db, "select Bid from fzda"), QStringList { expected });
        QCOMPARE(count(db, "lzda"), 0);
        for (const QString& number : currentNumbers)
            QCOMPARE(db.scalar("select count(*) from baseinfo where BID=? and sflz=0", { number }).toInt(), 1);
    }

    // The first two rows make the number and name of the resigned person match two records or
    // none. The third removes the resignation that the request refers to by id.
    void a_reinstatement_that_cannot_change_exactly_one_record_changes_nothing_data()
    {
        QTest::addColumn<QString>("spoiler");
        QTest::newRow("two resigned with number and name")
            << "insert into baseinfo (BID, Name, sflz) values ('58', '王五', 1)";
        QTest::newRow("record deleted meanwhile") << "delete from baseinfo where BID='58'";
        QTest::newRow("resignation deleted meanwhile") << "delete from lzda";
        // 58 was free when the request was made, so newBid is 58 and now clashes.
        QTest::newRow("number taken meanwhile") << "insert into baseinfo (BID, Name, sflz) values ('58', '新人', 0)";
        // Not SQL: the test compares this text and sets up a refusal instead.
        QTest::newRow("log refuses") << "refuse inserts into fzda";
    }

    void a_reinstatement_that_cannot_change_exactly_one_record_changes_nothing()
    {
        QFETCH(QString, spoiler);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "58", "王五");
        resign(db, "58", QStringLiteral("辞职"));
        ReinstatementRequest request = reinstatement(db, "58", "王五");
        if (spoiler == QLatin1String("refuse inserts into fzda"))
            refuseWrites(db, QStringLiteral("refuse"), QStringLiteral("fzda"), QStringLiteral("insert"),
                QStringLiteral("refused by test"));
        else
            db.execute(spoiler);
        // Taken after the spoiler, so that its own changes are not blamed on the reinstatement.
        // The ids are included to notice a row that was deleted and added again.
        QStringList before = rows(db, "select id, BID, Name, sflz, Department from baseinfo order by id")
            + rows(db, "select id, Bid from lzda");

        QVERIFY_THROWS_EXCEPTION(DbError, Reinstatement::save(db, request));

        QVERIFY(!db.inTransaction());
        QCOMPARE(rows(db, "select id, BID, Name, sflz, Department from baseinfo order by id")
                + rows(db, "select id, Bid from lzda"),
            before);
        QCOMPARE(count(db, "fzda"), 0);
    }

    void the_open_resignations_are_those_of_resigned_staff()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "58", "王五");
        addStaff(db, "59", "赵六");
        addStaff(db, "60", "钱七");
        resign(db, "58", QStringLiteral("辞职"));
        resign(db, "59", QStringLiteral("辞职"));
        resign(db, "60", QStringLiteral("辞职"));
        addStaff(db, "58", "新五"); // the number came back to a new current employee
        db.execute(QStringLiteral("delete from baseinfo where BID='60'")); // deleted in the archive

        // 58 appears once, with the name of the resigned person, although a current record has the
        // same number. 60 is missing because its lzda row has no baseinfo row left.
        QCOMPARE(listed(db, Reinstatement::openResignations()), (QStringList { "58 王五", "59 赵六" }));
        QCOMPARE(listed(db, Reinstatement::findOpenResignations(" 赵六 ")), QStringList { "59 赵六" });
        QCOMPARE(listed(db, Reinstatement::findOpenResignations("58")), QStringList { "58 王五" });
        // The search wants the whole number or the whole name: 5 is just the start of 58 and 59
        // and finds neither.
        QCOMPARE(listed(db, Reinstatement::findOpenResignations("5")), QStringList {});
        QCOMPARE(listed(db, Reinstatement::findOpenResignations("赵")), QStringList {});
    }

    void archive_delete_removes_the_chosen_rows_by_id_only()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 first = addStaff(db, "58", "王五", 1);
        // Number, name and state equal those of the first row, so deleting by anything but the id
        // would take both.
        qint64 second = addStaff(db, "58", "王五", 1);
        addStaff(db, "58", "新五");
        qint64 other = addStaff(db, "60", "钱七", 1);

        QList<ArchiveRow> chosen { { second, "58" }, { other, "60" } };
        QCOMPARE(ResignedArchive::firstMissing(db, chosen).has_value(), false);
        ResignedArchive::remove(db, chosen);

        // The newcomer was added right after second, hence second + 1: if second is 2, the
        // newcomer has id 3.
        QCOMPARE(rows(db, "select id, Name, sflz from baseinfo order by id"),
            (QStringList { QString("%1|王五|1").arg(first), QString("%1|新五|0").arg(second + 1) }));
    }

    void archive_delete_with_one_row_gone_deletes_none()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 a = addStaff(db, "1", "甲", 1);
        qint64 b = addStaff(db, "2", "乙", 1);
        qint64 c = addStaff(db, "3", "丙", 1);
        QList<ArchiveRow> chosen { { a, "1" }, { b, "2" }, { c, "3" } };
        // The lost row stands between two that are still there. A delete that went row by row and
        // kept its progress would lose row 1 before failing at row 2.
        db.execute(QStringLiteral("update baseinfo set sflz=0 where id=?"), { b }); // reinstated meanwhile

        std::optional<ArchiveRow> missing = ResignedArchive::firstMissing(db, chosen);
        QVERIFY(missing);
        QCOMPARE(missing->bid, QStringLiteral("2"));
        // Even without the test first, the delete itself refuses as a whole.
        QVERIFY_THROWS_EXCEPTION(DbError, ResignedArchive::remove(db, chosen));
        QCOMPARE(count(db, "baseinfo"), 3);
    }
};

QTEST_MAIN(ChangesTest)
#include "tst_changes.moc"
