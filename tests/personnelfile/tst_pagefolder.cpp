/*
 * Checks the page files kept beside an archive through what happens to the archive: storing, a key
 * change, backup and restore, and initialisation. Materials are stored through PersonnelFile::add
 * and the folders are then read directly from disk, so the tests compare names, bytes and modes,
 * not just what the store reports. A key change or a restore replaces the database through the
 * context, after which folder.db() has to be asked again.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PageFolder.h"
#include "db/PageObjects.h"
#include "db/PageStore.h"
#include "maintenance/ArchiveRekey.h"
#include "maintenance/BackupPages.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/DatabaseRestore.h"
#include "personnelfile/PageCheck.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "settings/AppContext.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "support/PageFixtures.h"
#include "support/TestProgramFolder.h"

#include <QDirIterator>
#include <QtTest>
#include <sys/stat.h>

namespace {

const QString kBid = QStringLiteral("00001");

// Gives page i the seed seed + i, so 3 pages from 20 use 20, 21 and 22; callers pick ranges that
// do not overlap, to keep the pages different. Returns the id of the new material.
qint64 addMaterial(Database& db, const QString& name, int pages, int seed)
{
    QList<PageDraft> drafts;
    for (int i = 0; i < pages; ++i)
        drafts << PageImport::fromBytes(
            PageFixtures::jpeg(PageFixtures::greyPage(150, 210, seed + i)), QStringLiteral("p.jpg"));
    auto store = PageStore::open(db);
    return PersonnelFile::add(db, *store, kBid, { QStringLiteral("1"), name, {}, pages, {} }, drafts);
}

// Every file below the folder with its bytes, by path relative to the folder.
QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}

// A failed check here marks the test as failed but returns from this helper alone, so the calls
// stand last in their tests.
void requireReadable(Database& db)
{
    auto store = PageStore::open(db);
    QVERIFY(PageCheck::run(db, *store).isEmpty());
    for (const Material& m : PersonnelFile::materials(db, kBid)) {
        for (const MaterialPage& page : m.pages)
            QVERIFY(!PersonnelFile::pageImage(*store, page).isNull());
    }
}

} // namespace

// The page store of an archive file: the folder beside it, its modes, and what carries it along
// (a key change, backups and restores).
class PageFolderTest : public QObject {
    Q_OBJECT

private slots:
    void objects_are_owner_only_from_their_first_byte_and_whole()
    {
        TestProgramFolder folder;
        addMaterial(folder.db(), QStringLiteral("履历表"), 2, 1);
        const QString pages = PageFolder::besideArchive(folder.context().folder().databaseFile());
        QVERIFY(QFileInfo(pages).isDir());
        const auto mode = [](const QString& path) {
            // Zero-initialised, so a path that stat cannot read yields mode 0, which equals
            // neither 0700 nor 0600 and fails the comparison.
            struct stat st { };
            ::stat(QFile::encodeName(path).constData(), &st);
            return st.st_mode & 0777;
        };
        QCOMPARE(mode(pages), 0700u);
        const QMap<QString, QByteArray> files = filesIn(pages);
        QCOMPARE(files.size(), 2);
        for (auto it = files.begin(); it != files.end(); ++it) {
            QVERIFY2(!QFileInfo(it.key()).fileName().startsWith(QLatin1Char('.')), qPrintable(it.key()));
            QCOMPARE(mode(pages + QLatin1Char('/') + it.key()), 0600u);
            QCOMPARE(mode(QFileInfo(pages + QLatin1Char('/') + it.key()).path()), 0700u);
        }
    }

    void a_key_change_of_the_archive_leaves_every_page_readable_and_rewrites_none()
    {
        TestProgramFolder folder;
        addMaterial(folder.db(), QStringLiteral("履历表"), 3, 10);
        const ProgramFolder& programFolder = folder.context().folder();
        const QString pages = PageFolder::besideArchive(programFolder.databaseFile());
        const QMap<QString, QByteArray> before = filesIn(pages);

        // The archive is closed before its key changes and opened again afterwards; a Database
        // reference taken earlier must not be used past this point.
        folder.context().replaceDatabase(nullptr);
        ArchiveKeyStore keys(programFolder.settingsFile());
        ArchiveRekey::change(programFolder, keys, ArchiveKey::generate());
        folder.context().replaceDatabase(ArchiveRekey::open(programFolder));

        // Same names and same bytes: the new key applies to the archive file, and the page files
        // stay as they were.
        QCOMPARE(filesIn(pages), before);
        requireReadable(folder.db());
    }

    void a_backup_copies_only_the_pages_its_folder_lacks_and_a_restore_brings_them_back()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 first = addMaterial(db, QStringLiteral("履历表"), 3, 20);
        const QString backupFolder = folder.path() + QStringLiteral("/backup");
        const QString monday = backupFolder + QStringLiteral("/P20270104.mdb");
        DatabaseBackup::writeTo(db, monday);
        // Both backups lie in the same folder and share one page folder, so the path taken from
        // Monday's serves for Tuesday's as well.
        const QString backupPages = BackupPages::folderFor(monday);
        const QMap<QString, QByteArray> afterMonday = filesIn(backupPages);
        QCOMPARE(afterMonday.size(), 3);

        const qint64 second = addMaterial(db, QStringLiteral("考核表"), 2, 30);
        DatabaseBackup::writeTo(db, backupFolder + QStringLiteral("/P20270105.mdb"));
        const QMap<QString, QByteArray> afterTuesday = filesIn(backupPages);
        QCOMPARE(afterTuesday.size(), 5);
        for (auto it = afterMonday.begin(); it != afterMonday.end(); ++it)
            QCOMPARE(afterTuesday.value(it.key()), it.value()); // kept, not written again

        // Monday's backup restored after both materials were removed brings the first back.
        auto store = PageStore::open(db);
        PersonnelFile::remove(db, *store, first);
        PersonnelFile::remove(db, *store, second);
        // With the live store empty, the pages found after the restore can only have come from the
        // backup.
        QVERIFY(store->objects().names().isEmpty());
        DatabaseRestore::replaceLive(folder.context(), monday);
        // The second material is absent from Monday's archive, so one material with 3 pages
        // returns although the backup's page folder holds 5 by now.
        const QList<Material> restored = PersonnelFile::materials(folder.db(), kBid);
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().pages.size(), 3);
        requireReadable(folder.db());
    }

    void initialisation_empties_the_file_and_keeps_its_pages_with_the_safety_copy()
    {
        TestProgramFolder folder;
        addMaterial(folder.db(), QStringLiteral("履历表"), 2, 60);
        const QString safety = folder.path() + QStringLiteral("/safety");
        QVERIFY(!DatabaseMaintenance::initialise(folder.db(), safety));
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from dacl_page")).toInt(), 0);
        QVERIFY(PageStore::open(folder.db())->objects().names().isEmpty());
        // The live store has just been found empty, so both pages must have been copied here
        // before they were removed there.
        QCOMPARE(filesIn(safety + QStringLiteral("/pages")).size(), 2);
    }

    void a_restore_without_the_backups_pages_is_refused_and_changes_nothing()
    {
        TestProgramFolder folder;
        addMaterial(folder.db(), QStringLiteral("履历表"), 2, 40);
        const QString backup = folder.path() + QStringLiteral("/elsewhere/P20270104.mdb");
        DatabaseBackup::writeTo(folder.db(), backup);
        // Leaves the backup's archive file without its pages. The removal is verified, since a
        // surviving page folder would let the restore succeed.
        QVERIFY(QDir(BackupPages::folderFor(backup)).removeRecursively());
        auto store = PageStore::open(folder.db());
        // Adding one material and removing the first makes the live archive differ from the
        // backup, so an unwanted restore would show. It also takes the two pages the backup needs
        // out of the live store.
        const qint64 kept = addMaterial(folder.db(), QStringLiteral("考核表"), 1, 50);
        PersonnelFile::remove(folder.db(), *store, PersonnelFile::materials(folder.db(), kBid).first().id);

        try {
            DatabaseRestore::replaceLive(folder.context(), backup);
            QFAIL("the restore went ahead without the pages");
        } catch (const DbError& error) {
            // The message counts the missing pages: the backup lists one material of 2 pages, and
            // neither is found.
            QVERIFY2(error.message().contains(QStringLiteral("缺少 2 页")), qPrintable(error.message()));
        }
        const QList<Material> live = PersonnelFile::materials(folder.db(), kBid);
        QCOMPARE(live.size(), 1);
        QCOMPARE(live.first().id, kept);
        requireReadable(folder.db());
    }
};

QTEST_MAIN(PageFolderTest)
#include "tst_pagefolder.moc"
