/*
 * Sends a server archive's pages on a round trip, from the server to a file and on to a second
 * server database, and checks that an open window picks up a material added over another
 * connection. Pages are compared as the images that imagesOf returns, so order and content count,
 * not the stored form. The download runs as a separate process, and both tests need the test
 * server.
 */
#include "archivebuilder/DeliveredDatabase.h"
#include "db/ArchiveCopy.h"
#include "db/ChangeNotices.h"
#include "db/Database.h"
#include "db/PageStore.h"
#include "personnelfile/PageCheck.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/ui/PersonnelFileWindow.h"
#include "support/ChildControl.h"
#include "support/PageFixtures.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QProcess>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kBid = QStringLiteral("00001");

// The images of the person's pages, in order, as one archive shows them.
QList<QImage> imagesOf(Database& db)
{
    auto store = PageStore::open(db);
    QList<QImage> images;
    for (const Material& m : PersonnelFile::materials(db, kBid)) {
        for (const MaterialPage& page : m.pages)
            images << PersonnelFile::pageImage(*store, page);
    }
    return images;
}

} // namespace

// A server archive's pages travel with it: downloaded into a file (beside which they then
// live) and uploaded again.
class PagesOnServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps the other tests from running, so without the server none
        // of them reaches a connection.
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_pagesonserver_server)");
    }

    void a_download_and_an_upload_carry_every_page()
    {
        TestProgramFolder folder;
        Database& server = folder.db();
        auto store = PageStore::open(server);
        QList<PageDraft> pages;
        for (int i = 0; i < 3; ++i)
            pages << PageImport::fromBytes(
                PageFixtures::jpeg(PageFixtures::greyPage(140, 200, 60 + i)), QStringLiteral("p.jpg"));
        PersonnelFile::add(server, *store, kBid, { QStringLiteral("2"), QStringLiteral("自传"), {}, 3, {} }, pages);
        // Turning the middle page after storing it gives the round trip a later edit to carry, not
        // just the pages as first added.
        PersonnelFile::rotatePage(server, PersonnelFile::materials(server, kBid).first().pages[1].id, 1);
        const QList<QImage> original = imagesOf(server);

        QTemporaryDir dir;
        const ServerAddress address = server.server();
        const QString connection = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslrootcert=%5")
                                       .arg(address.host)
                                       .arg(address.port)
                                       .arg(address.database, address.user, address.rootCertificate);
        const QString target = dir.filePath(QStringLiteral("download.mdb"));
        QProcess download;
        download.start(qEnvironmentVariable("CHENGCHUAN_MAKEDB"),
            { QStringLiteral("--server"), connection, QStringLiteral("--download"), target,
                QStringLiteral("--key-file"), dir.filePath(QStringLiteral("download.key")) });
        // Also false when the program did not start, for instance when the variable with its path
        // is unset.
        QVERIFY(download.waitForFinished(60000));
        QVERIFY2(download.exitCode() == 0, download.readAllStandardError().constData());
        // A finished download leaves no page folder under the name used while building.
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".building.pages")));

        QFile keyFile(dir.filePath(QStringLiteral("download.key")));
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        // readLine keeps the line end, which would otherwise become part of the key.
        auto file = Database::open(target, QString::fromUtf8(keyFile.readLine()).trimmed());
        QCOMPARE(imagesOf(*file), original);
        QVERIFY(PageCheck::run(*file, *PageStore::open(*file)).isEmpty());

        const QString database = TestServer::createDatabase();
        {
            // This connection closes at the end of the block, before the database is dropped:
            // PostgreSQL by default refuses to drop a database that still has connections.
            auto again = Database::openServer(TestServer::address(database));
            DeliveredDatabase::createTables(*again);
            ArchiveCopy::copy(*file, *again);
            QCOMPARE(imagesOf(*again), original);
            QVERIFY(PageCheck::run(*again, *PageStore::open(*again)).isEmpty());
        }
        TestServer::dropDatabase(database);
    }

    void another_clerks_new_material_appears_in_an_open_file_window()
    {
        TestProgramFolder folder;
        ChangeNotices notices(folder.db());
        ChangeNotices::setProgram(&notices);
        {
            // The window lives in its own block, so it is destroyed while notices still exists and
            // is still set.
            PersonnelFileWindow window(kBid);
            window.show();
            auto* tree = child<QTreeWidget>(window, "MaterialTree");
            const auto shown = [tree](const QString& number) {
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    if ((*it)->text(0) == number)
                        return true;
                }
                return false;
            };
            QVERIFY(!shown(QStringLiteral("6-1")));
            // A second connection to the same database plays the other clerk; nothing here tells
            // the window about the addition directly.
            auto other = Database::openServer(folder.db().server());
            auto store = PageStore::open(*other);
            PersonnelFile::add(*other, *store, kBid, { QStringLiteral("6"), QStringLiteral("入党志愿书"), {}, 1, {} },
                PageImport::fromBytes(
                    PageFixtures::jpeg(PageFixtures::greyPage(80, 110, 70)), QStringLiteral("p.jpg")));
            // Keeps the event loop running while it checks for up to 5 seconds; a plain QVERIFY
            // would look before the notice could be delivered.
            QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("6-1")), 5000);
        }
        // notices is local to this test, so the program-wide setting is cleared before the object
        // goes.
        ChangeNotices::setProgram(nullptr);
    }
};

QTEST_MAIN(PagesOnServerTest)
#include "tst_pagesonserver.moc"
