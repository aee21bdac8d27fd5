/*
 * Tests a freshly made archive database through the program's own access layer: encryption,
 * schema, delivered rows, operator rights, stored dates and transactions, and also a small
 * text-counting function. Each test that needs a database makes its own TestProgramFolder and
 * works on its db(), so no test waits for rows written by another. Two tests are table driven: the
 * slot ending in _data fills the rows, and Qt Test then runs the slot of the same name once for
 * each row. Changes to the schema or to the delivered rows have to be matched by the names and
 * counts written here.
 */
#include "access/PasswordHash.h"
#include "access/Rights.h"
#include "base/FieldCatalogue.h"
#include "base/RightCatalogue.h"
#include "base/TextRules.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/Transaction.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QFile>
#include <QtTest>

class DatabaseTest : public QObject {
    Q_OBJECT

private:
    // Lower-casing here, together with lower-casing the expected names, makes the comparison blind
    // to case. The order given by the dialect is kept, because the test of the photo column reads
    // positions from it.
    static QStringList columnsOf(Database& db, const QString& table)
    {
        QStringList columns;
        for (const QString& column : db.dialect().columns(db, table))
            columns << column.toLower();
        return columns;
    }

private slots:
    void new_file_is_encrypted_and_opens_only_with_the_key()
    {
        if (TestServer::enabled())
            QSKIP("the encryption of the archive file; a server archive is reached over TLS (tst_dialect_server)");
        TestProgramFolder folder;
        QString file = folder.context().folder().databaseFile();
        // The bytes are read past the database library. A plain SQLite file begins with the
        // readable text "SQLite format 3", so its absence shows that the first page is not stored
        // in clear.
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.read(16).startsWith("SQLite format 3"));
        QVERIFY(!folder.db().cipherVersion().isEmpty());

        // The two calls fail for different reasons: the first has an existing file and a wrong
        // key, the second a path where no file is. SQLite by default creates a missing file on
        // opening, so the second call pins down that a mistyped path gives a DbError and not a
        // new, empty archive.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(file, QStringLiteral("not-the-key")));
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(file + QStringLiteral(".absent"), QStringLiteral("pzqk_462")));
    }

    void schema_has_every_table_and_column_the_program_uses_data()
    {
        // Each row pairs a table with its column names, split later at single spaces. The long
        // lists are adjacent literals that the compiler joins, so a continued piece must end in a
        // space: without it "Address " and "Hukou" would become the one name AddressHukou and the
        // test would look for that.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("baseinfo")
            << "baseinfo"
            << "id BID Name Cym Sex Nation BirthDate NativePlace Polity PolityDate Marriage Address "
               "Hukou Literacy Specialty School Bysj CodeID Phone1 Mobile Email Interest JobDate gl "
               "EmployDate bdwgl Hkgk Hkgksj Hkqcsj WorkType Department Technical TechnicalDate "
               "Business BusinessDate Zzdjqk Jhsyqk Ndkhqk Gongzi Yiliao Yanglao Zhufang grjl jtcy "
               "xljy jckh gzjl Dah Photo P_Type sflz regdate reguser df_scjfsj df_ljjfcs back1 back2 "
               "back3 back4 txlb";
        // Holds the same names as baseinfo except df_scjfsj and df_ljjfcs, in another order. The
        // order does not matter to this test, which asks only whether each name is present.
        QTest::newRow("basetemp")
            << "basetemp"
            << "id Dah BID Name Cym Sex Nation BirthDate Polity PolityDate Marriage NativePlace "
               "Address Interest Literacy Specialty School Bysj CodeID WorkType Technical Business "
               "Department JobDate gl EmployDate bdwgl Yanglao Yiliao Zhufang Phone1 Mobile Email "
               "Zzdjqk Jhsyqk Ndkhqk grjl jtcy xljy jckh gzjl Photo P_Type Hukou Hkgk Hkgksj Hkqcsj "
               "BusinessDate TechnicalDate Gongzi sflz regdate reguser back1 back2 back3 back4 txlb";
        QTest::newRow("baseset")
            << "baseset"
            << "Title fr yx dh cz dz jj left_width IsBirth AlerDays ishetong alerhetong iszhen "
               "alerzhen isjia alerjia IsExit BackPath PicPath isadd id_length istuixiu alertuixiu "
               "iszhuanzheng alerzhuanzheng laststart";
        QTest::newRow("fieldshow") << "fieldshow"
                                   << "id table_name field_name f_name f_width index_id is_show";
        QTest::newRow("zdsz") << "zdsz"
                              << "id biao zd zd_name old_name sg sm";
        QTest::newRow("department_set") << "department_set"
                                        << "id pid department department_bak haschild";
        QTest::newRow("nation_set") << "nation_set"
                                    << "id nation";
        QTest::newRow("marriage_set") << "marriage_set"
                                      << "id hyzk";
        QTest::newRow("polity_set") << "polity_set"
                                    << "id polity";
        QTest::newRow("literacy_set") << "literacy_set"
                                      << "id literacy";
        QTest::newRow("specialty_set") << "specialty_set"
                                       << "id specialty";
        QTest::newRow("ligang_set") << "ligang_set"
                                    << "id ligang";
        QTest::newRow("technical_set") << "technical_set"
                                       << "id technical";
        QTest::newRow("business_set") << "business_set"
                                      << "id business";
        QTest::newRow("worktype_set") << "worktype_set"
                                      << "id worktype";
        QTest::newRow("ldht")
            << "ldht"
            << "id BID StartDate EndDate Start1 Start2 Start3 Start4 Start5 End1 End2 End3 End4 End5 Cizhi "
               "Syqz";
        QTest::newRow("qingjia") << "qingjia"
                                 << "id BID Qjrq Qjts Yuanyin Pizhunren Xjrq Zt";
        QTest::newRow("gongzi") << "gongzi"
                                << "id BID Gz1 Gz2 Gz3 Gz4 Gz5 Gz6 Gz7 Gz8 Gz9 Gz10 Gz11 Gz12";
        QTest::newRow("dfgl") << "dfgl"
                              << "id BID JF_StartDate JF_EndDate JF_Money Pre_Jfsj Ljjfcs Bz";
        QTest::newRow("zhengjian") << "zhengjian"
                                   << "id BID Z_Name Z_ID Z_Limit Z_Fa Z_Fu1 Z_Fu2 Z_Fu3 Z_Fu4 Z_GL";
        QTest::newRow("peixun") << "peixun"
                                << "id BID Px_Name Px_StartDate Px_EndDate Px_Score Px_Money Px_Memo";
        QTest::newRow("gangwei") << "gangwei"
                                 << "id BID G_XinZhi G_Date G_Shuming G_Memo";
        QTest::newRow("gongshang") << "gongshang"
                                   << "id BID Shang_Date Shang_Degree Xiuyang_Date Hui_Degree SG_Date";
        // Bid is written differently here than in the rows above; both spellings become bid before
        // they are compared.
        QTest::newRow("personchang")
            << "personchang"
            << "id Bid ChangDate Operator OldDeaPart NewDeaPart OldWorkType NewWorkType OldTech "
               "NewTech OldBuss NewBuss Memo";
        QTest::newRow("lzda") << "lzda"
                              << "id Bid LZ_Dept1 LZ_GZ LZ_ZW LZ_ZC LZ_YY LZ_Date LZ_Reg";
        QTest::newRow("fzda") << "fzda"
                              << "id Bid Lz_Dept1 Lz_WorkType Lz_Zc Lz_Zw Lz_Date Lz_Reson LZ_Reg Fz_Dept1 Fz_WorkType "
                                 "Fz_Zc Fz_Zw Fz_Date Fz_Reson Fz_Reg";
        QTest::newRow("address") << "address"
                                 << "id name sex OfficePhone HomePhone MobilePhone OICQ Email Memo";
        QTest::newRow("daily") << "daily"
                               << "id DailyDate DailyType DailyTitle Memo";
        QTest::newRow("tjfx") << "tjfx"
                              << "id tjxm rs_count bfb";
        QTest::newRow("ybqh") << "ybqh"
                              << "id province city tel_id post_id";
    }

    void schema_has_every_table_and_column_the_program_uses()
    {
        // The list is a lower bound: a column missing from the table fails, an extra one passes.
        // The test stops at the first missing name and reports it with its table, as in
        // "baseinfo.Photo".
        QFETCH(QString, table);
        QFETCH(QString, columns);
        TestProgramFolder folder;
        QStringList present = columnsOf(folder.db(), table);
        for (const QString& column : columns.split(QLatin1Char(' ')))
            QVERIFY2(present.contains(column.toLower()), qPrintable(table + "." + column));
    }

    void photo_and_long_texts_are_stored_after_every_listed_column()
    {
        TestProgramFolder folder;
        // SQLite keeps the values of a row in column order and moves what does not fit on the page
        // to a chain of overflow pages. With the large values last, the short columns can be read
        // without following that chain; a column added after them would lose this, and fails here.
        for (const QString table : { QStringLiteral("baseinfo"), QStringLiteral("basetemp") }) {
            QStringList columns = columnsOf(folder.db(), table);
            QCOMPARE(columns.last(), QStringLiteral("photo"));
            // With n columns the slice covers the positions n-6 to n-2, the five just before the
            // last. For 40 columns that is 34 to 38, with photo at 39.
            QCOMPARE(columns.mid(columns.size() - 6, 5), QStringList({ "grjl", "jtcy", "xljy", "jckh", "gzjl" }));
        }
    }

    void administrator_has_every_right_and_no_clear_password()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The first version's 105, 变更记录, 查看敏感信息, 个人信息处理记录 and the three of 档案材料.
        QCOMPARE(RightCatalogue::rights().size(), size_t(111));
        // A right added to the catalogue must also be granted in the delivered administrator row.
        // If it is not, the test fails here and prints the name of its column.
        for (const RightDef& right : RightCatalogue::rights())
            QVERIFY2(operatorHasRight(db, QStringLiteral("管理员"), QLatin1String(right.column)), right.column);
        QString stored = db.scalar(QStringLiteral("select userpass from operator where username='管理员'")).toString();
        // The stored text names its algorithm and carries its own salt, so a password is checked
        // through verify and not by comparing the text with a newly made hash.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral(" 123 ")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("124")));
    }

    void a_new_operator_has_no_right_and_unknown_rights_are_refused()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // Only the name and the password are given, so the columns of the rights take what the
        // table gives by default, and that must count as no right. After the update the same call
        // has to answer true, which means that the answer follows the row as it stands now.
        db.execute(QStringLiteral("insert into operator (username, userpass) values (?, ?)"),
            { QStringLiteral("张三"), PasswordHash::hash(QStringLiteral("abc")) });
        QVERIFY(!operatorHasRight(db, QStringLiteral("张三"), QStringLiteral("addnew")));
        db.execute(QStringLiteral("update operator set addnew=1 where username=?"), { QStringLiteral("张三") });
        QVERIFY(operatorHasRight(db, QStringLiteral("张三"), QStringLiteral("addnew")));
        // The right is named by a column, so the name itself has to be checked. username is a real
        // column of operator but no right. The next text, pasted into a statement, would read as a
        // valid column and turn the rest, with its condition on the operator, into a comment.
        QVERIFY(!operatorHasRight(db, QStringLiteral("管理员"), QStringLiteral("username")));
        QVERIFY(!operatorHasRight(db, QStringLiteral("管理员"), QStringLiteral("addnew from operator--")));
        // Pasted between quotes, this name would make the condition true for each row. Taken as a
        // value it matches no operator, so the answer is no.
        QVERIFY(!operatorHasRight(db, QStringLiteral("nobody' or '1'='1"), QStringLiteral("addnew")));
    }

    void delivered_rows_fill_settings_lists_captions_and_postcodes()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseset")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from nation_set")).toInt(), 56);
        QCOMPARE(db.scalar(QStringLiteral("select nation from nation_set order by id limit 1")).toString(),
            QStringLiteral("汉族"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ybqh")).toInt(), 350);
        // Nine places are delivered with an empty postcode. The comparison with '' does not count
        // nulls, so these rows must hold an empty text.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ybqh where post_id=''")).toInt(), 9);
        // The 47 grid columns of the design and the retirement category.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from fieldshow")).toInt(), 48);
        QCOMPARE(db.scalar(QStringLiteral("select f_name from fieldshow where field_name='Department'")).toString(),
            QStringLiteral("部门"));
        // Both limits are allowed widths: 35 and 200 pass, 34 and 201 are counted. A null width
        // would not be counted by either comparison.
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from fieldshow where f_width<35 or f_width>200")).toInt(), 0);

        // The order of the captions is part of the delivered data, so it is read by id and
        // compared as a sequence. Unlike in columnsOf, case counts here.
        QStringList order;
        Statement captions = db.prepare(QStringLiteral("select zd from zdsz order by id"));
        while (captions.next())
            order << captions.text(0);
        QCOMPARE(order.size(), 48); // with the retirement category, last
        // The twelve captions are checked as one unbroken run from Sex onwards. If Sex were
        // missing, indexOf would give -1 and the slice could not match.
        int sex = order.indexOf(QStringLiteral("Sex"));
        QCOMPARE(order.mid(sex, 12),
            QStringList({ "Sex", "Nation", "Polity", "Marriage", "Literacy", "Specialty", "gl", "Department",
                "Technical", "Business", "WorkType", "bdwgl" }));
        QCOMPARE(
            db.scalar(QStringLiteral("select sm from zdsz where zd='Sex'")).toString(), QStringLiteral("不可修改"));
    }

    void values_are_bound_verbatim_and_registration_defaults_to_current_staff()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The quote and the statement after it would end the literal if the name were pasted into
        // the SQL. Bound as a parameter, it must come back character for character.
        QString name = QStringLiteral("O'Brien'); drop table baseinfo; --");
        db.execute(QStringLiteral("insert into baseinfo (BID, Name) values (?, ?)"), { QStringLiteral("001"), name });
        Statement row = db.prepare(QStringLiteral("select Name, sflz from baseinfo where BID=?"));
        row.bindAll({ QStringLiteral("001") });
        QVERIFY(row.next());
        // The columns are asked for as name and SFLZ although the statement says Name and sflz:
        // lookup by column name must ignore case. sflz was left out of the insert and must read as
        // 0, the value by which current staff are selected.
        QCOMPARE(row.text(QStringLiteral("name")), name);
        QCOMPARE(row.integer(QStringLiteral("SFLZ")), 0);
    }

    void dates_as_text_sort_and_give_month_and_day()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // substr counts from 1: in "1980-03-07" the year fills 1 to 4, a dash stands at 5, and the
        // five characters from 6 are "03-07".
        QCOMPARE(db.scalar(QStringLiteral("select substr(?, 6, 5)"), { toStoredDate(QDate(1980, 3, 7)) }).toString(),
            QStringLiteral("03-07"));
        // Plain text comparison gives the order of time because the year comes first and each part
        // has a fixed width with leading zeros.
        QVERIFY(toStoredDate(QDate(1999, 12, 31)) < toStoredDate(QDate(2000, 1, 1)));
        QCOMPARE(fromStoredDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
        // 2023 has no 29 February. The form is right but the day does not exist, so the result
        // must be an invalid date and not 1 March.
        QVERIFY(!fromStoredDate(QStringLiteral("2023-02-29")).isValid());
        // Only yyyy-MM-dd is read; what follows the date (a time) is ignored.
        QCOMPARE(fromStoredDate(QStringLiteral(" 1988-07-15 08:00")), QDate(1988, 7, 15));
        // Wrong separators, parts of the wrong width and the empty text are refused. "-988-07-15"
        // and "1988-07- 5" have the right length and dashes in the right places, but a sign or a
        // blank where a digit belongs, so a check of length and dashes alone would let them
        // through.
        for (const char* other : { "1988/07/15", "1988_07_15", "19880715", "1988-7-15", "1988-07-1", "88-07-15",
                 "-988-07-15", "1988-07- 5", "" })
            QVERIFY2(!fromStoredDate(QString::fromLatin1(other)).isValid(), other);
    }

    void transaction_rolls_back_unless_committed_and_nests()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto count = [&db] { return db.scalar(QStringLiteral("select count(*) from daily")).toInt(); };
        try {
            // The exception leaves the block before any commit, so the destructor of outer has to
            // undo the insert. The handler is empty because the throw is only the means to get
            // there.
            Transaction outer(db);
            db.execute(QStringLiteral("insert into daily (DailyTitle) values ('a')"));
            throw DbError(QStringLiteral("boom"));
        } catch (const DbError&) {
        }
        QCOMPARE(count(), 0);
        // The transaction must also be closed. If it stayed open, the Transaction in the next
        // block would be a nested one and its commit would not be the final one.
        QVERIFY(!db.inTransaction());
        {
            Transaction outer(db);
            db.execute(QStringLiteral("insert into daily (DailyTitle) values ('kept')"));
            {
                // inner ends without a commit and may undo only its own row. outer must stay
                // usable and commit 'kept', so the count ends at 1: 2 would mean that 'dropped'
                // survived, 0 that the inner rollback took everything with it.
                Transaction inner(db);
                db.execute(QStringLiteral("insert into daily (DailyTitle) values ('dropped')"));
            }
            outer.commit();
        }
        QCOMPARE(count(), 1);
    }

    void count_substring_counts_without_overlap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("expected");
        QTest::newRow("two quotes") << "a'b'c"
                                    << "'" << 2;
        QTest::newRow("none") << "abc"
                              << "'" << 0;
        // After the match at 0 the search goes on at 2, which gives 2. Counting overlapping
        // matches at 0, 1 and 2 would give 3.
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << 2;
        QTest::newRow("case") << "Aa"
                              << "a" << 1;
    }

    void count_substring_counts_without_overlap()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(int, expected);
        QCOMPARE(CountSubstring(text, part), expected);
    }
};

QTEST_MAIN(DatabaseTest)
#include "tst_database.moc"
