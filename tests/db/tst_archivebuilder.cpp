/*
 * Builds new archives from a small set of hand-written values and reads the tables back with plain
 * SQL, comparing them cell by cell. The same tests run on two engines: with the test server
 * enabled the build goes into a scratch database, otherwise into a keyed file in a temporary
 * folder, and Built hides the choice behind db(). The last two tests build nothing and look only
 * at the content derived from the program's catalogues and settings.
 */
#include "access/PasswordHash.h"
#include "archivebuilder/ArchiveBuilder.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "base/FieldCatalogue.h"
#include "base/RightCatalogue.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "settings/AppSettings.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

// The builder writes a new archive from the content it is handed as plain values and knows
// nothing of the rights, captions or settings they come from; the delivered archive hands it
// the program's own.
class ArchiveBuilderTest : public QObject {
    Q_OBJECT

private:
    // The values are picked so that a mix-up shows in the expected rows: the two captions differ
    // in their flag, and the grid columns come in the opposite order to the captions.
    static DeliveredContent smallContent()
    {
        DeliveredContent content;
        content.rightColumns = { QStringLiteral("likai"), QStringLiteral("jbsz") };
        // Not a real hash. The test expects this text unchanged in userpass, so the builder must
        // store what it gets without hashing it again.
        content.administratorPasswordHash = QStringLiteral("stored-form-of-the-password");
        // The surrounding spaces are deliberate, as the stored title is expected without them.
        content.organisationTitle = QStringLiteral("  澄川测试单位 ");
        content.captions = { { QStringLiteral("Name"), QStringLiteral("姓名甲"), true },
            { QStringLiteral("Sex"), QStringLiteral("性别乙"), false } };
        content.gridColumns = { { QStringLiteral("Sex"), QStringLiteral("性别乙"), 40, false },
            { QStringLiteral("Name"), QStringLiteral("姓名甲"), 80, true } };
        return content;
    }

    // A new archive built from the content on the engine the test runs on.
    struct Built {
        // Constructed on both engines, but db() hands it out only when no file was opened.
        ScratchDatabase scratch;
        QTemporaryDir folder;
        // Declared after folder and so destroyed before it: the database object is gone by the
        // time the temporary folder is removed. Null on the server, which is how db() tells the
        // two cases apart.
        std::unique_ptr<Database> file;

        // A refused build throws out of the constructor, so no half-made Built can reach a test.
        explicit Built(const DeliveredContent& content)
        {
            if (TestServer::enabled()) {
                ArchiveBuilder::buildOnServer(scratch.db(), content);
                return;
            }
            const QString path = folder.filePath(QStringLiteral("built.mdb"));
            ArchiveBuilder::build(path, QStringLiteral("builder-key"), content);
            file = Database::open(path, QStringLiteral("builder-key"));
        }
        Database& db()
        {
            return file ? *file : scratch.db();
        }
    };

    // Turns each row into one string with its cells joined by a bar, such as "Sex|性别乙|40|0|0". The
    // strings keep the order of the query, so a query with several rows needs an "order by", and
    // columns must not exceed the number selected.
    static QStringList rows(Database& db, const QString& sql, int columns)
    {
        QStringList result;
        Statement statement = db.prepare(sql);
        while (statement.next()) {
            QStringList cells;
            for (int i = 0; i < columns; ++i)
                cells << statement.text(i);
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        // Argon2 is slow by design, and the content taken from the settings carries a freshly made
        // hash.
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    }

    void builder_writes_the_rights_captions_layout_and_title_it_is_given()
    {
        Built built(smallContent());
        Database& db = built.db();
        for (const char* column : { "likai", "jbsz" })
            QVERIFY2(db.dialect().hasColumn(db, QStringLiteral("operator"), QLatin1String(column)), column);
        // A right left out of the list must have no column, which shows that the columns follow
        // the list handed in.
        QVERIFY(!db.dialect().hasColumn(db, QStringLiteral("operator"), QStringLiteral("dagl")));
        // Exactly one account exists, and it holds a 1 in both right columns.
        QCOMPARE(rows(db, QStringLiteral("select username, userpass, likai, jbsz from operator"), 4),
            QStringList { QStringLiteral("管理员|stored-form-of-the-password|1|1") });
        // Each caption lands in both zd_name and old_name, and the flag becomes a word in sm: true
        // gives 可以修改, false gives 不可修改.
        QCOMPARE(rows(db, QStringLiteral("select zd, zd_name, old_name, sm from zdsz order by zd"), 4),
            (QStringList {
                QStringLiteral("Name|姓名甲|姓名甲|可以修改"), QStringLiteral("Sex|性别乙|性别乙|不可修改") }));
        // index_id is the position in the list, counted from 0, so Sex comes first here although
        // Name sorts before it.
        QCOMPARE(rows(db,
                     QStringLiteral("select field_name, f_name, f_width, index_id, is_show from fieldshow "
                                    "order by index_id"),
                     5),
            (QStringList { QStringLiteral("Sex|性别乙|40|0|0"), QStringLiteral("Name|姓名甲|80|1|1") }));
        QCOMPARE(db.scalar(QStringLiteral("select Title from baseset")).toString(), QStringLiteral("澄川测试单位"));
    }

    void builder_keeps_the_delivered_title_when_none_is_given()
    {
        DeliveredContent content = smallContent();
        // A title of spaces alone counts as none.
        content.organisationTitle = QStringLiteral("  ");
        Built built(content);
        QCOMPARE(built.db().scalar(QStringLiteral("select Title from baseset")).toString(),
            QStringLiteral("澄川市示范单位"));
    }

    void builder_refuses_content_without_an_administrator_password()
    {
        DeliveredContent content = smallContent();
        content.administratorPasswordHash.clear();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Built { content });
        if (!TestServer::enabled())
            return;
        // Nothing of a refused build stays on the server.
        ScratchDatabase scratch;
        // Calls the builder directly because a Built would take its scratch database with it when
        // it throws. This one outlives the exception and can be inspected.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ArchiveBuilder::buildOnServer(scratch.db(), content));
        QVERIFY(scratch.db().dialect().tables(scratch.db()).isEmpty());
    }

    void empty_tables_carry_the_right_columns_given()
    {
        ScratchDatabase scratch;
        Database& db = scratch.db();
        // Creates the tables without filling them, so operator has the one right column but not
        // even the administrator's row.
        ArchiveBuilder::createTables(db, { QStringLiteral("likai") });
        QVERIFY(db.dialect().hasColumn(db, QStringLiteral("operator"), QStringLiteral("likai")));
        QVERIFY(!db.dialect().hasColumn(db, QStringLiteral("operator"), QStringLiteral("jbsz")));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from operator")).toInt(), 0);
    }

    void delivered_content_holds_every_right_caption_and_grid_column_of_the_program()
    {
        const DeliveredContent content = DeliveredDatabase::content(TestProgramFolder::deliveredSettings());
        // The whole lists are compared by size, and values are then checked on the first entry.
        // The casts give both sides of QCOMPARE the same type.
        QCOMPARE(content.rightColumns.size(), qsizetype(RightCatalogue::rights().size()));
        QCOMPARE(content.rightColumns.first(), QLatin1String(RightCatalogue::rights().front().column));
        QCOMPARE(content.captions.size(), qsizetype(FieldCatalogue::captionFields().size()));
        QCOMPARE(content.gridColumns.size(), qsizetype(FieldCatalogue::gridFields().size()));
        const FieldDef* first = FieldCatalogue::gridFields().front();
        QCOMPARE(content.gridColumns.first().column, QLatin1String(first->column));
        QCOMPARE(content.gridColumns.first().width, first->gridWidth);
        QCOMPARE(content.gridColumns.first().shown, first->shownByDefault);
        // The prefix shows that the initial password was hashed on the way and not passed on as
        // typed.
        QVERIFY(content.administratorPasswordHash.startsWith(QStringLiteral("$argon2id$")));
    }

    void delivered_content_needs_an_initial_password_in_the_settings()
    {
        AppSettings settings = TestProgramFolder::deliveredSettings();
        // Spaces alone do not count as a password, so the content is refused before any build
        // begins.
        settings.initialPassword = QStringLiteral("   ");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DeliveredDatabase::content(settings));
    }
};

QTEST_GUILESS_MAIN(ArchiveBuilderTest)
#include "tst_archivebuilder.moc"
