/*
 * Runs the data layer's own statements against whichever engine the test process uses and compares
 * the answers with fixed expectations. The translation cases work on text alone; most of the
 * others write rows into a small person table through execute and read them back through prepared
 * statements. The shared state is the scratch database, which is made anew before each case and
 * each data row and dropped afterwards. Ids and counts can therefore be given as plain numbers,
 * and no case may rely on rows left by another.
 */
#include "access/PasswordHash.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/NetworkShare.h"
#include "db/ServerSql.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QTemporaryDir>
#include <QtTest>

// The one data layer over both engines: the same statements give the same answers on the file
// and on the server. Every case runs on the engine of the test process (see TestServer).
class TestDialect : public QObject {
    Q_OBJECT

private:
    // Set by init and released by cleanup, so it holds a database only while a case runs.
    std::unique_ptr<ScratchDatabase> m_scratch;

    // Valid only between init and cleanup, since it dereferences m_scratch without a check.
    Database& db()
    {
        return m_scratch->db();
    }
    // Binds the values in the order of the placeholders and collects the first column of every
    // row, in the order the engine returns them. The SQL therefore needs an order by wherever the
    // expected list has more than one entry.
    QStringList texts(const QString& sql, std::initializer_list<QVariant> values)
    {
        QStringList found;
        Statement rows = db().prepare(sql);
        rows.bindAll(values);
        while (rows.next())
            found << rows.text(0);
        return found;
    }

private slots:
    void init()
    {
        // Qt Test calls init before each data row as well, so every row of a table-driven case
        // gets an empty person table whose ids start at 1. The schema is written once and passes
        // through renderSchema for the engine in use. The unique BID is what the failing writes
        // further down run into.
        m_scratch = std::make_unique<ScratchDatabase>();
        db().executeScript(db().dialect().renderSchema(
            QStringLiteral("create table person (id integer primary key autoincrement, BID text unique, Name text, "
                           "JF_Money integer, Photo blob);")));
    }
    void cleanup()
    {
        m_scratch.reset();
    }

    void questionMarksBecomeNumberedValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("server");
        // Counts distinct values to bind, not placeholders in the text.
        QTest::addColumn<int>("count");
        QTest::newRow("plain") << "select * from t where a=? and b=?"
                               << "select * from t where a=$1 and b=$2" << 2;
        // A question mark inside single quotes is text and inside double quotes part of a name, so
        // the first real placeholder is still $1.
        QTest::newRow("quoted") << "select '?', \"a?\" from t where c=?"
                                << "select '?', \"a?\" from t where c=$1" << 1;
        QTest::newRow("doubled quote") << "select 'it''s ?' where x=?"
                                       << "select 'it''s ?' where x=$1" << 1;
        // A name used again keeps its first number: :v, :k, :v become $1, $2, $1, so three uses
        // need two values.
        QTest::newRow("named") << "update t set a=:v where b=:k or c=:v"
                               << "update t set a=$1 where b=$2 or c=$1" << 2;
        // The double colon is a cast and must not be read as a value named "text".
        QTest::newRow("cast kept") << "select x::text from t where y=?"
                                   << "select x::text from t where y=$1" << 1;
        // A comment ends at the line break. Its question mark stays, while the one on the next
        // line becomes $1.
        QTest::newRow("comment") << "select 1 -- why?\nwhere z=?"
                                 << "select 1 -- why?\nwhere z=$1" << 1;
        // PostgreSQL's like minds case and takes a backslash as escape unless told otherwise.
        // SQLite folds the case of Latin letters and has no default escape. Hence ilike with an
        // empty escape clause.
        QTest::newRow("like without escape")
            << "select 1 from t where Name like ? order by 1"
            << "select 1 from t where Name ilike $1 escape '' order by 1 nulls first" << 1;
        // A statement that brings its own escape clause keeps it and gets no second one.
        QTest::newRow("like with escape") << "select 1 from t where a like ? escape '\\'"
                                          << "select 1 from t where a ilike $1 escape '\\'" << 1;
        // PostgreSQL counts nulls as larger than everything and SQLite as smaller, so ascending
        // keys get nulls first and descending ones nulls last. The id key gets neither, being a
        // primary key without nulls.
        QTest::newRow("missing values sort first")
            << "select a from t order by Name, b desc, id limit ?"
            << "select a from t order by Name nulls first, b desc nulls last, id limit $1" << 1;
        QTest::newRow("ids keep the key's order")
            << "select a from t join u on u.id=t.id where t.id>? order by t.id desc"
            << "select a from t join u on u.id=t.id where t.id>$1 order by t.id desc" << 1;
        // The inner order by ends at its closing bracket, so each list gets its own nulls clause.
        // Nothing is bound, hence the count of 0.
        QTest::newRow("order inside brackets")
            << "select (select max(b) from u order by c) from t order by 1"
            << "select (select max(b) from u order by c nulls first) from t order by 1 nulls first" << 0;
        // The escape clause has to follow the whole pattern expression, after || '%' and before
        // "and". Both uses of :p share $1, so one value is bound.
        QTest::newRow("named values inside a like pattern")
            << "select 1 from t where a like :p || '%' and b=:p"
            << "select 1 from t where a ilike $1 || '%' escape '' and b=$1" << 1;
        QTest::newRow("a word that begins with escape is no escape clause")
            << "select 1 from t where a like ? escaped"
            << "select 1 from t where a ilike $1 escape '' escaped" << 1;
        QTest::newRow("like of a joined pattern") << "select 1 from t where a like '%' || ? || '%'"
                                                  << "select 1 from t where a ilike '%' || $1 || '%' escape ''" << 1;
    }
    void questionMarksBecomeNumberedValues()
    {
        QFETCH(QString, sql);
        QFETCH(QString, server);
        QFETCH(int, count);
        // Translation needs no connection, so these rows run the same way whichever engine the
        // process uses.
        ServerSql translated = ServerSql::translate(sql);
        QCOMPARE(translated.text, server);
        QCOMPARE(translated.parameterCount, count);
    }

    // Search texts with quotes, wildcards and backslashes mean the same on both engines.
    void likeMatchesAlike_data()
    {
        QTest::addColumn<QString>("pattern");
        // Chooses which of two statements runs: with an escape clause for the backslash, or
        // without one.
        QTest::addColumn<bool>("backslashEscapes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("quote") << "%'%" << false << QStringList { "O'Brien" };
        // The pattern asks for a 0 anywhere, which both 100% and a_0 contain.
        QTest::newRow("percent is a wildcard") << "%0%" << false << QStringList { "100%", "a_0" };
        // The underscore stands for exactly one character, so a_b and aXb fit, while a_0 fails on
        // its last character.
        QTest::newRow("underscore is a wildcard") << "a_b" << false << QStringList { "a_b", "aXb" };
        // The pattern that reaches the engine is %\%. With a default backslash escape the last
        // percent sign would be literal and C:\dir would not be found.
        QTest::newRow("backslash is plain text") << "%\\%" << false << QStringList { "C:\\dir" };
        QTest::newRow("Latin letters of either case") << "%brien%" << false << QStringList { "O'Brien" };
        QTest::newRow("Chinese text") << "%张%" << false << QStringList { "张三" };
        // The engine sees %0\%%: a 0, a literal percent sign, then anything. That leaves 100% and
        // drops a_0, which the unescaped pattern above also finds.
        QTest::newRow("escaped percent") << "%0\\%%" << true << QStringList { "100%" };
        QTest::newRow("escaped underscore") << "a\\_b" << true << QStringList { "a_b" };
        // Four backslashes in the source are two in the pattern, which the escape clause reads as
        // one literal backslash.
        QTest::newRow("escaped backslash") << "%\\\\%" << true << QStringList { "C:\\dir" };
    }
    void likeMatchesAlike()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, backslashEscapes);
        QFETCH(QStringList, names);
        int number = 0;
        // The names go in with rising ids and the query sorts by id, so each expected list must
        // follow this order.
        for (const char* name : { "O'Brien", "100%", "a_0", "a_b", "aXb", "C:\\dir", "张三" })
            db().execute(QStringLiteral("insert into person (BID, Name) values (?, ?)"),
                { QString::number(++number), QString::fromUtf8(name) });
        QString written = backslashEscapes ? QStringLiteral("select Name from person where Name like ? escape '\\' "
                                                            "order by id")
                                           : QStringLiteral("select Name from person where Name like ? order by id");
        QCOMPARE(texts(written, { pattern }), names);
    }

    // Money is whole units of 1/10000: the largest amounts add up exactly and come back whole.
    void amountsAddUpExactly()
    {
        // The exact sum is 100000012345673, which a 32-bit integer could not hold. The 1 and the
        // -5 show up any rounding in the last digits.
        const qint64 amounts[] = { 99999999999999LL, 1, 12345678, -5 };
        int number = 0;
        for (qint64 amount : amounts)
            db().execute(QStringLiteral("insert into person (BID, JF_Money) values (?, ?)"),
                { QString::number(++number), amount });
        Statement sum = db().prepare(QStringLiteral("select sum(JF_Money), max(JF_Money) from person"));
        QVERIFY(sum.next());
        // PostgreSQL widens the sum of 64-bit integers to numeric, yet callers must still see an
        // integer and not a text or a floating-point number.
        QCOMPARE(sum.kind(0), Statement::Kind::Integer);
        QCOMPARE(sum.integer(0), 99999999999999LL + 1 + 12345678 - 5);
        QCOMPARE(sum.value(1), QVariant(qint64(99999999999999LL)));
    }

    // Missing values come before every other value, as the file sorts them.
    void missingValuesSortFirst()
    {
        int number = 0;
        // BIDs 1, 2 and 3 get the names b, null and a. Ascending gives null, a, b, that is 2, 3,
        // 1; descending is the exact reverse, 1, 3, 2.
        for (const QVariant& name : { QVariant(QStringLiteral("b")), QVariant(), QVariant(QStringLiteral("a")) })
            db().execute(
                QStringLiteral("insert into person (BID, Name) values (?, ?)"), { QString::number(++number), name });
        QCOMPARE(texts(QStringLiteral("select BID from person order by Name"), {}), (QStringList { "2", "3", "1" }));
        QCOMPARE(
            texts(QStringLiteral("select BID from person order by Name desc"), {}), (QStringList { "1", "3", "2" }));
    }

    // Dates are text yyyy-mm-dd and compare as such, byte by byte.
    void datesCompareAsText()
    {
        int number = 0;
        for (const char* date : { "2024-10-01", "2024-01-02", "", "2023-12-31" })
            db().execute(QStringLiteral("insert into person (BID, Name) values (?, ?)"),
                { QString::number(++number), QString::fromLatin1(date) });
        // Year first and zero-padded parts make text order equal date order. The empty text lies
        // below the lower bound, so a row without a date drops out of the range, and below it
        // stands first.
        QCOMPARE(texts(QStringLiteral("select Name from person where Name>=? and Name<=? order by Name"),
                     { QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31") }),
            (QStringList { "2024-01-02", "2024-10-01" }));
        QCOMPARE(texts(QStringLiteral("select Name from person order by Name"), {}),
            (QStringList { "", "2023-12-31", "2024-01-02", "2024-10-01" }));
    }

    // Ids are never given again after a delete, and the one just made is known.
    void idsAfterDeletes()
    {
        for (const char* bid : { "1", "2", "3" })
            db().execute(QStringLiteral("insert into person (BID) values (?)"), { QString::fromLatin1(bid) });
        QCOMPARE(db().lastInsertId(), 3);
        db().execute(QStringLiteral("delete from person where id=3"));
        db().execute(QStringLiteral("insert into person (BID) values ('4')"));
        // Row 3 is gone, yet the next id is 4; taking the highest remaining id plus one would give
        // 3 again.
        QCOMPARE(db().lastInsertId(), 4);
        // Rows written with their ids (a copied archive) are followed by the next id.
        db().execute(QStringLiteral("insert into person (id, BID) values (40, '40')"));
        // A PostgreSQL sequence does not notice ids written by hand, so without this step the
        // server would go on with 5 rather than 41.
        db().dialect().syncIds(db());
        db().execute(QStringLiteral("insert into person (BID) values ('41')"));
        QCOMPARE(db().lastInsertId(), 41);
    }

    // A photograph with every byte value comes back as it went in; named columns keep their spelling.
    void valuesRoundTrip()
    {
        QByteArray photo;
        // 70000 bytes run through all 256 values 273 times, so a cut at a zero byte or a wrongly
        // escaped byte changes the result.
        for (int i = 0; i < 70000; ++i)
            photo.append(char(i % 256));
        // The values are listed in the order in which the names first appear in the statement.
        db().execute(QStringLiteral("insert into person (BID, Name, Photo) values (:bid, :name, :photo)"),
            { QStringLiteral("0001"), QStringLiteral("李四"), photo });
        Statement row = db().prepare(QStringLiteral("select BID, Name, Photo, JF_Money from person where BID=:bid"));
        row.bind(QStringLiteral("bid"), QStringLiteral("0001"));
        QVERIFY(row.next());
        // PostgreSQL folds unquoted names to lower case, so the spelling written in the select has
        // to be restored. The lookup by "name" below shows that finding a column ignores case.
        QCOMPARE(row.columnName(0), QStringLiteral("BID"));
        QCOMPARE(row.text(QStringLiteral("name")), QStringLiteral("李四"));
        QCOMPARE(row.kind(2), Statement::Kind::Blob);
        QCOMPARE(row.blob(2), photo);
        QCOMPARE(row.bytes(2).size(), photo.size());
        // JF_Money was left out of the insert, so it is null and its value is an invalid QVariant
        // rather than 0.
        QVERIFY(row.isNull(3));
        QVERIFY(!row.value(3).isValid());
        QVERIFY(!row.next());
    }

    // A text with a NUL is kept whole by the file and refused whole by the server, never cut.
    void textWithNulIsKeptOrRefused()
    {
        // The NUL stands between two characters, so a cut text would still hold the first and look
        // like a normal value.
        const QString text = QStringLiteral("前") + QChar(0) + QStringLiteral("后");
        if (db().isLocalFile()) {
            db().execute(QStringLiteral("insert into person (BID, Name) values ('1', ?)"), { text });
            QCOMPARE(db().scalar(QStringLiteral("select Name from person")).toString(), text);
            return;
        }
        try {
            db().execute(QStringLiteral("insert into person (BID, Name) values ('1', ?)"), { text });
            QFAIL("a text with a NUL was taken");
        } catch (const DbError& error) {
            QCOMPARE(error.message(), QStringLiteral("文字中含有空字符（U+0000），数据库服务器不能保存这样的文字。"));
        }
        // Zero rows shows that no shortened text was stored before the refusal.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from person")).toInt(), 0);
    }

    // A write that fails half-way leaves nothing; a failed inner part leaves the outer whole.
    void failedWritesLeaveNothing()
    {
        try {
            // The second insert breaks the unique BID and throws, so commit is not reached and
            // leaving the block undoes the first insert as well. Both the open transaction and the
            // row must be gone afterwards.
            Transaction transaction(db());
            db().execute(QStringLiteral("insert into person (BID) values ('1')"));
            db().execute(QStringLiteral("insert into person (BID) values ('1')")); // the same number again
            transaction.commit();
            QFAIL("a second row with the same number was taken");
        } catch (const DbError& error) {
            QVERIFY(!error.message().isEmpty());
        }
        QVERIFY(!db().inTransaction());
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from person")).toInt(), 0);

        {
            Transaction outer(db());
            db().execute(QStringLiteral("insert into person (BID) values ('1')"));
            try {
                // The inner transaction must end before the catch block, so it lives inside the
                // try. After an error PostgreSQL refuses further statements until the failed part
                // is rolled back, and BID 3 could not be written otherwise. The rollback takes 2
                // with it and keeps the outer 1.
                Transaction inner(db());
                db().execute(QStringLiteral("insert into person (BID) values ('2')"));
                db().execute(QStringLiteral("insert into person (BID) values ('1')"));
                inner.commit();
            } catch (const DbError&) {
            }
            db().execute(QStringLiteral("insert into person (BID) values ('3')"));
            outer.commit();
        }
        QCOMPARE(texts(QStringLiteral("select BID from person order by BID"), {}), (QStringList { "1", "3" }));
    }

    // Checks of the schema answer alike, whatever the case of the names asked for.
    void schemaQuestions()
    {
        const Dialect& dialect = db().dialect();
        QVERIFY(dialect.hasTable(db(), QStringLiteral("person")));
        QVERIFY(dialect.hasTable(db(), QStringLiteral("PERSON")));
        QVERIFY(!dialect.hasTable(db(), QStringLiteral("nobody")));
        QVERIFY(dialect.hasColumn(db(), QStringLiteral("person"), QStringLiteral("jf_money")));
        QVERIFY(!dialect.hasColumn(db(), QStringLiteral("person"), QStringLiteral("Missing")));
        // SQLite keeps a table of its own for autoincrement; it must not be listed among the
        // archive's tables.
        QCOMPARE(dialect.tables(db()), QStringList { "person" });
        QStringList columns;
        // Lowered before comparing, so this checks the names and their order but leaves the
        // spelling to the engine.
        for (const QString& column : dialect.columns(db(), QStringLiteral("person")))
            columns << column.toLower();
        QCOMPARE(columns, (QStringList { "id", "bid", "name", "jf_money", "photo" }));
    }

    // An archive file on a network share is refused at open: two computers would corrupt it.
    void networkSharesAreKnown_data()
    {
        // The file system's type number, as wide as the 64-bit test column; a row's value must
        // have exactly this type.
        QTest::addColumn<qlonglong>("magic");
        QTest::addColumn<QString>("kind");
        QTest::newRow("nfs") << 0x6969LL << "NFS";
        QTest::newRow("smb") << 0x517BLL << "SMB/CIFS";
        // The unsigned constant has its top bit set; widened to 64 bits it stays positive instead
        // of turning into a negative number.
        QTest::newRow("cifs") << qlonglong(0xFF534D42U) << "SMB/CIFS";
        QTest::newRow("smb2") << qlonglong(0xFE534D42U) << "SMB/CIFS";
        // Local file systems give an empty kind, which stands for "not a network share".
        QTest::newRow("ext4") << 0xEF53LL << "";
        QTest::newRow("tmpfs") << 0x01021994LL << "";
    }
    void networkSharesAreKnown()
    {
        QFETCH(qlonglong, magic);
        QFETCH(QString, kind);
        QCOMPARE(NetworkShare::kindOf(long(magic)), kind);
        // The file is not created here, so a path without a file needs an answer too. The check
        // expects the temporary folder to lie on a local disk.
        QCOMPARE(NetworkShare::kindAt(QDir::temp().filePath(QStringLiteral("x.mdb"))), QString());
    }
};

// No window is opened here, so a core application is enough and the tests need no display.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
