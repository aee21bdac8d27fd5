/*
 * Stores scanned materials for a person, changes and deletes them, and checks what the database,
 * the change history and the object store hold afterwards. Page images come from PageFixtures,
 * pass through PageImport::fromBytes to become page drafts, and reach PersonnelFile::add, which
 * writes the rows and the objects. Tests that store something build their own TestProgramFolder
 * and open a PageStore on its Database, so their counts start from an empty file. Refused input is
 * expected as MaterialRefused, and a damaged page as a PageFault or a DbError.
 */
#include "access/Rights.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PageFolder.h"
#include "db/PageObjects.h"
#include "db/PageStore.h"
#include "main/StaffDeletion.h"
#include "personnelfile/MaterialRefused.h"
#include "personnelfile/PageCheck.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "support/PageFixtures.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The person whose file the tests build. "00002" is the other person, used where a test has to
// show that a change stays within one file.
const QString kBid = QStringLiteral("00001");

// The pages argument is the declared 页数, not a list of images. PersonnelFile::add compares it with
// the drafts passed beside it, so a caller keeps the two equal unless it wants a refusal.
MaterialDraft draft(const QString& classCode, const QString& name, int pages)
{
    return { classCode, name, QStringLiteral("2020-07-01"), pages, QStringLiteral("复印件") };
}

// The seed grows by one per page, so pagesOf(2, 80) draws seeds 80 and 81. Equal images share one
// stored object, so a test that counts objects or removes pages needs seeds that do not overlap.
QList<PageDraft> pagesOf(int count, int firstSeed = 0)
{
    QList<PageDraft> pages;
    for (int i = 0; i < count; ++i)
        pages << PageImport::fromBytes(
            PageFixtures::jpeg(PageFixtures::greyPage(120, 170, firstSeed + i)), QStringLiteral("p%1.jpg").arg(i));
    return pages;
}

// One string per material in the order materials() returns them, such as "4-1-2 学位证书", so a single
// comparison checks the number, the name and the order together.
QStringList numbers(Database& db)
{
    QStringList found;
    for (const Material& m : PersonnelFile::materials(db, kBid))
        found << m.number() + QLatin1Char(' ') + m.name;
    return found;
}

// A table name cannot be bound as a parameter, so it is put into the statement text; callers pass
// fixed names. The count covers all persons, not just kBid.
qint64 rows(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data fills the table for the slot
// of the same name. A failed QCOMPARE or QVERIFY returns from its slot, so later lines can rely on
// the earlier checks, for example on a size before indexing.
class PersonnelFileTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing is added after the folder is built, so the classes and rights found are those a new
    // archive starts with.
    void delivered_archive_has_the_cadre_classes_and_the_rights_for_the_administrator()
    {
        TestProgramFolder folder;
        const QList<MaterialClass> classes = PersonnelFile::classes(folder.db());
        QCOMPARE(classes.size(), 18);
        QCOMPARE(classes.first().name, QStringLiteral("履历类材料"));
        // Index 4 is the fifth entry, so the check also fixes the order of the list: four entries
        // stand ahead of 4-1.
        QCOMPARE(classes[4].code, QStringLiteral("4-1"));
        QCOMPARE(classes[4].name, QStringLiteral("学历学位"));
        QCOMPARE(classes.last().code, QStringLiteral("10"));
        for (const char* right : { "dacl", "dacl_edit", "dacl_output" })
            QVERIFY2(operatorHasRight(folder.db(), QStringLiteral("管理员"), QLatin1String(right)), right);
    }

    // Pages from two sources go into one material, and the differing resolutions show that the
    // scan values are kept per page and not per material.
    void material_from_a_tiff_and_a_pdf_keeps_every_page_in_order_with_its_scan_values()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        QList<PageDraft> pages = PageImport::fromBytes(
            PageFixtures::multiPageTiff({ PageFixtures::greyPage(100, 140, 1), PageFixtures::greyPage(100, 140, 2),
                                            PageFixtures::greyPage(100, 140, 3) },
                300),
            QStringLiteral("scan.tif"));
        QCOMPARE(pages.size(), 3);
        // The last argument is the resolution at which the PDF pages are drawn, and it is recorded
        // as their dpi.
        pages += PageImport::fromBytes(
            PageFixtures::pdf({ QStringLiteral("第一页"), QStringLiteral("第二页") }), QStringLiteral("a.pdf"), 50);
        QCOMPARE(pages.size(), 5);

        auto store = PageStore::open(db);
        // The declared 5 matches the 3 TIFF pages plus the 2 PDF pages; any other number would be
        // refused.
        const qint64 id
            = PersonnelFile::add(db, *store, kBid, draft(QStringLiteral("4-1"), QStringLiteral("学位证书"), 5), pages);
        const Material m = PersonnelFile::material(db, id);
        QCOMPARE(m.number(), QStringLiteral("4-1-1"));
        // pageCount is the declared 页数 and pages the stored rows. They are held separately and can
        // differ once a page is removed.
        QCOMPARE(m.pageCount, 5);
        QCOMPARE(m.pages.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const MaterialPage& page = m.pages[i];
            QCOMPARE(page.position, i + 1);
            // Indexes 0 to 2 are the TIFF's pages, 3 and 4 the PDF's.
            QCOMPARE(page.dpi, i < 3 ? 300 : 50);
            QCOMPARE(page.colour, QStringLiteral("灰度"));
            QCOMPARE(page.format, QStringLiteral("PNG"));
            // The digest is taken over the bytes as the store keeps them, not over the decoded
            // pixels, so a page can be checked against its row without building the image.
            QCOMPARE(PageStore::digestOf(*store->objects().read(page.object)), page.sha256);
            const QImage image = PersonnelFile::pageImage(*store, page);
            QCOMPARE(image.size(), QSize(page.width, page.height));
        }
        // The TIFF's pages come back as scanned, pixel for pixel.
        QCOMPARE(PersonnelFile::pageImage(*store, m.pages[1]).convertToFormat(QImage::Format_Grayscale8),
            PageFixtures::greyPage(100, 140, 2));
        // A4 at 50 dpi.
        QCOMPARE(m.pages[3].width, qRound(595 * 50 / 72.0));

        // The history holds each page's row with the SHA-256 of its stored bytes.
        for (const MaterialPage& page : m.pages) {
            // The digest is looked for as a substring of the logged fields. A count of exactly 1
            // means that the insert was logged, and logged once.
            QCOMPARE(
                db.scalar(QStringLiteral("select count(*) from change_history where tbl='dacl_page' and action='I' "
                                         "and rid=? and fields like ?"),
                      { page.id, QStringLiteral("%") + page.sha256 + QStringLiteral("%") })
                    .toInt(),
                1);
        }
        QCOMPARE(
            db.scalar(QStringLiteral("select kind from change_history where tbl='dacl' and rid=?"), { id }).toString(),
            QStringLiteral("档案材料"));
    }

    // The expected column is a fragment of the message, matched with contains. The first two rows
    // get as far as PersonnelFile::add; the other three carry bytes from which no page can be
    // made.
    void refusals_store_nothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QString>("expected");
        const QByteArray jpeg = PageFixtures::jpeg(PageFixtures::greyPage(80, 100, 9));
        QTest::newRow("页数 not the pages") << "a.jpg" << jpeg << 2 << "页数填的是 2，但添加了 1 页";
        // The empty file name tells the test to pass an empty list without calling the import. The
        // declared count is 0 as well, so the refusal cannot come from a difference between the
        // two numbers.
        QTest::newRow("no page") << "" << QByteArray() << 0 << "还没有页面";
        QTest::newRow("a text file") << "notes.txt" << QByteArray("个人简历\n") << 1 << "不是图像或 PDF 文件";
        // This row and the next begin as a PDF and a JPEG do but have no usable content behind
        // that. They are therefore refused with other words than the text file, which is not
        // recognised as a supported kind at all.
        QTest::newRow("a damaged PDF") << "bad.pdf" << QByteArray("%PDF-1.4\nnothing") << 1 << "无法打开";
        QTest::newRow("a damaged JPEG") << "bad.jpg" << QByteArray("\xFF\xD8\xFF\xE0 rest") << 1 << "无法读出图像";
    }

    void refusals_store_nothing()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(int, pageCount);
        QFETCH(QString, expected);
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        // Import and add share one try block because either may refuse, depending on the row.
        // QFAIL returns from the test, so the counts below are reached only after a refusal.
        try {
            const QList<PageDraft> pages
                = fileName.isEmpty() ? QList<PageDraft>() : PageImport::fromBytes(bytes, fileName);
            PersonnelFile::add(
                db, *store, kBid, draft(QStringLiteral("1"), QStringLiteral("履历表"), pageCount), pages);
            QFAIL("the material was kept");
        } catch (const MaterialRefused& refused) {
            QVERIFY2(refused.message().contains(expected), qPrintable(refused.message()));
        }
        // Both tables and the object store are checked, since a material half stored could show as
        // a row without pages or as an object that no row names.
        QCOMPARE(rows(db, QStringLiteral("dacl")), 0);
        QCOMPARE(rows(db, QStringLiteral("dacl_page")), 0);
        QVERIFY(store->objects().names().isEmpty());
    }

    void a_page_over_the_limit_is_refused_with_the_limit()
    {
        // Noise does not compress: a colour PNG of this size is over 20 MB.
        QImage noise(2800, 2700, QImage::Format_RGB888);
        // The fixed seed gives the same noise, and so the same file size, on each run.
        QRandomGenerator random(5);
        // A row is 2800 * 3 = 8400 bytes, which is divisible by 4, so 2100 32-bit values fill it
        // exactly. The whole image is 22,680,000 bytes before encoding.
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.bytesPerLine() / 4);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // For PNG, quality 0 asks Qt for the strongest compression, so the file stays over the
        // limit even when packed as tightly as the encoder can.
        noise.save(&buffer, "PNG", 0);
        // Checks the test's own precondition: were the file under the limit, a page accepted below
        // would prove nothing.
        QVERIFY(png.size() > PageImport::kMaxPageBytes);
        try {
            PageImport::fromBytes(png, QStringLiteral("big.png"));
            QFAIL("the page was taken");
        } catch (const MaterialRefused& refused) {
            // The full wording comes from the same function that the import uses for it. The
            // separate check for "20 MB" makes sure that the clerk is told the limit itself.
            QCOMPARE(refused.message(), PageImport::tooLargeText(QStringLiteral("big.png"), 1));
            QVERIFY(refused.message().contains(QStringLiteral("20 MB")));
        }
    }

    void moving_a_material_renumbers_both_classes()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        // Ids in the order of adding: 毕业证书, 学位证书, 成绩单. They stay with their materials while the
        // numbers change, so later calls name a material by id.
        QList<qint64> ids;
        // The list's size before the append gives the seed, so the three materials get seeds 0, 10
        // and 20 and differ in their images.
        for (const char* name : { "毕业证书", "学位证书", "成绩单" })
            ids << PersonnelFile::add(db, *store, kBid, draft(QStringLiteral("4-1"), QString::fromUtf8(name), 1),
                pagesOf(1, int(ids.size()) * 10));
        // The same class for another person. Its number must come out as 4-1-1 and stay so,
        // because numbers are counted per person.
        PersonnelFile::add(db, *store, QStringLiteral("00002"),
            draft(QStringLiteral("4-1"), QStringLiteral("别人的"), 1), pagesOf(1, 90));
        QCOMPARE(numbers(db), QStringList({ "4-1-1 毕业证书", "4-1-2 学位证书", "4-1-3 成绩单" }));

        // Positions count from 1. Moving the third material to 1 pushes the other two down by one.
        PersonnelFile::move(db, ids[2], QStringLiteral("4-1"), 1);
        QCOMPARE(numbers(db), QStringList({ "4-1-1 成绩单", "4-1-2 毕业证书", "4-1-3 学位证书" }));

        // Leaving a class closes the gap behind it: 学位证书 goes from 4-1-3 to 4-1-2, and the moved
        // material is the first in 4-4.
        PersonnelFile::move(db, ids[0], QStringLiteral("4-4"), 1);
        QCOMPARE(numbers(db), QStringList({ "4-1-1 成绩单", "4-1-2 学位证书", "4-4-1 毕业证书" }));

        MaterialDraft changed = draft(QStringLiteral("1"), QStringLiteral("学位证书（复印）"), 1);
        // The version is read before the first save, which must raise it. Using the same value
        // again then stands for a form opened before that save.
        const qint64 read = PersonnelFile::material(db, ids[1]).version;
        PersonnelFile::update(db, ids[1], changed, read);
        QCOMPARE(numbers(db), QStringList({ "1-1 学位证书（复印）", "4-1-1 成绩单", "4-4-1 毕业证书" }));
        // A second save from the same reading (another clerk's form) is refused, and changes nothing.
        try {
            PersonnelFile::update(db, ids[1], draft(QStringLiteral("1"), QStringLiteral("旧名称"), 1), read);
            QFAIL("a save over another clerk's change went through");
        } catch (const MaterialRefused& refused) {
            QVERIFY2(
                refused.message().contains(QStringLiteral("已被另一位操作员修改过")), qPrintable(refused.message()));
        }
        QCOMPARE(PersonnelFile::material(db, ids[1]).name, QStringLiteral("学位证书（复印）"));

        PersonnelFile::remove(db, *store, ids[2]);
        QCOMPARE(numbers(db), QStringList({ "1-1 学位证书（复印）", "4-4-1 毕业证书" }));
        // Another person's file is untouched.
        QCOMPARE(PersonnelFile::materials(db, QStringLiteral("00002")).first().number(), QStringLiteral("4-1-1"));
        // A class code that the archive does not have is refused.
        QVERIFY_THROWS_EXCEPTION(MaterialRefused, PersonnelFile::move(db, ids[0], QStringLiteral("99"), 1));
    }

    void pages_are_reordered_turned_and_removed_in_place()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        const qint64 id = PersonnelFile::add(
            db, *store, kBid, draft(QStringLiteral("3"), QStringLiteral("年度考核表"), 4), pagesOf(4));
        // A snapshot taken before any change. Its ids go on naming the same pages below, while its
        // positions and rotations go out of date.
        QList<MaterialPage> pages = PersonnelFile::material(db, id).pages;
        // Reads the material from the database again at each call, so it shows the stored order
        // and not the snapshot's.
        const auto order = [&] {
            QList<qint64> found;
            for (const MaterialPage& page : PersonnelFile::material(db, id).pages)
                found << page.id;
            return found;
        };
        PersonnelFile::movePage(db, pages[3].id, 1);
        QCOMPARE(order(), QList<qint64>({ pages[3].id, pages[0].id, pages[1].id, pages[2].id }));
        // A target beyond the end means the last place: 99 becomes 4 here. This also restores the
        // first order, so the indexes of the snapshot and of the stored pages agree again for the
        // turns below.
        PersonnelFile::movePage(db, pages[3].id, 99);
        QCOMPARE(order(), QList<qint64>({ pages[0].id, pages[1].id, pages[2].id, pages[3].id }));

        // The argument counts quarter turns. Minus one is stored as 270 and not as -90, so the
        // recorded angle stays positive.
        PersonnelFile::rotatePage(db, pages[1].id, 1);
        PersonnelFile::rotatePage(db, pages[2].id, -1);
        const Material turned = PersonnelFile::material(db, id);
        QCOMPARE(turned.pages[1].rotation, 90);
        QCOMPARE(turned.pages[2].rotation, 270);
        QCOMPARE(turned.pages[1].sha256, pages[1].sha256); // recorded, not re-encoded
        // The stored image is still 120 by 170; pageImage applies the recorded rotation on
        // reading, which swaps the sides.
        QCOMPARE(PersonnelFile::pageImage(*store, turned.pages[1]).size(), QSize(170, 120));

        PersonnelFile::removePage(db, *store, pages[0].id);
        const Material left = PersonnelFile::material(db, id);
        QCOMPARE(left.pages.size(), 3);
        QCOMPARE(left.pages.first().id, pages[1].id);
        // The remaining pages close up to positions 1 to 3.
        QCOMPARE(left.pages.last().position, 3);
        // The object goes with its page because no other page names it, while the neighbours'
        // objects must stay.
        QVERIFY(!store->objects().contains(pages[0].object));
        QVERIFY(store->objects().contains(pages[1].object));
    }

    void the_same_image_twice_is_one_object_kept_while_a_page_names_it()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        // One list of drafts is given to both materials, so their bytes are identical.
        const QList<PageDraft> page = pagesOf(1, 40);
        const qint64 a
            = PersonnelFile::add(db, *store, kBid, draft(QStringLiteral("1"), QStringLiteral("身份证"), 1), page);
        const qint64 b
            = PersonnelFile::add(db, *store, kBid, draft(QStringLiteral("2"), QStringLiteral("身份证"), 1), page);
        QCOMPARE(store->objects().names().size(), 1);
        // The object must outlive this removal, because the page of the second material still
        // names it.
        PersonnelFile::remove(db, *store, a);
        QCOMPARE(store->objects().names().size(), 1);
        // Decoding the image shows that the object is still whole, which the count alone would
        // not.
        QVERIFY(!PersonnelFile::pageImage(*store, PersonnelFile::material(db, b).pages.first()).isNull());
        // With the last page that names it gone, the object is removed too.
        PersonnelFile::remove(db, *store, b);
        QVERIFY(store->objects().names().isEmpty());
    }

    void deleting_a_person_removes_the_file_with_its_pages_and_leaves_the_others()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        StaffRow(kBid, QStringLiteral("张三")).addTo(db);
        StaffRow(QStringLiteral("00002"), QStringLiteral("李四")).addTo(db);
        auto store = PageStore::open(db);
        PersonnelFile::add(db, *store, kBid, draft(QStringLiteral("1"), QStringLiteral("履历表"), 2), pagesOf(2, 80));
        PersonnelFile::add(db, *store, QStringLiteral("00002"), draft(QStringLiteral("1"), QStringLiteral("履历表"), 1),
            pagesOf(1, 90));
        // A result that tests as false is the success case here, as the checks after it show.
        QVERIFY(!StaffDeletion::remove(db, { kBid }));
        QVERIFY(PersonnelFile::materials(db, kBid).isEmpty());
        // The count covers the whole table, so the one row left is the other person's page.
        QCOMPARE(rows(db, QStringLiteral("dacl_page")), 1);
        QCOMPARE(store->objects().names().size(), 1);
        // An empty result also shows that the deletion did not take an object which a remaining
        // row needs.
        QVERIFY(PageCheck::run(db, *store).isEmpty());
    }

    void no_page_byte_is_stored_in_the_clear()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        const QByteArray jpeg = PageFixtures::jpeg(PageFixtures::greyPage(300, 400, 77));
        // Taken from the middle of the file, because the start of a JPEG holds headers and tables
        // that unrelated JPEG files may share.
        const QByteArray probe = jpeg.mid(jpeg.size() / 2, 48);
        PersonnelFile::add(db, *store, kBid, draft(QStringLiteral("1"), QStringLiteral("履历表"), 1),
            PageImport::fromBytes(jpeg, QStringLiteral("a.jpg")));

        QStringList searched;
        // The temporary directory is searched as well as the program folder, so a plain copy left
        // there during import would also be found.
        for (const QString& root : { folder.path(), QDir::tempPath() }) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                // Other programs use the temporary directory too, so files that are very large or
                // cannot be opened are passed over and do not fail the test.
                if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                    continue;
                QVERIFY2(!file.readAll().contains(probe), qPrintable(file.fileName()));
                searched << file.fileName();
            }
        }
        for (const QString& name : store->objects().names())
            QVERIFY(!store->objects().read(name)->contains(probe));
        // Without at least one object the loop above would pass without having looked at anything.
        QVERIFY(!store->objects().names().isEmpty());
    }

    void a_page_changed_outside_the_program_is_reported_and_not_shown()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        const qint64 id = PersonnelFile::add(
            db, *store, kBid, draft(QStringLiteral("1"), QStringLiteral("履历表"), 2), pagesOf(2, 50));
        const Material m = PersonnelFile::material(db, id);
        QVERIFY(PageCheck::run(db, *store).isEmpty());

        QByteArray altered = *store->objects().read(m.pages[1].object);
        // The exclusive-or flips a single bit. It is sure to change the byte, and the length stays
        // the same, so only the digest can give the change away.
        altered[altered.size() / 2] = char(altered[altered.size() / 2] ^ 0x40);
        // The altered bytes go back under the old name, so the row still finds an object, but one
        // that no longer fits its recorded digest.
        store->objects().remove(m.pages[1].object);
        store->objects().write(m.pages[1].object, altered);

        const QList<PageFault> faults = PageCheck::run(db, *store);
        QCOMPARE(faults.size(), 1);
        // Positions count from 1, so pages[1] is reported as page 2.
        QCOMPARE(faults.first().position, 2);
        QCOMPARE(faults.first().message(),
            QStringLiteral("编号 00001 的档案材料 1-1“履历表” 第 2 页的图像在程序之外被改动或替换过。"));
        QVERIFY_THROWS_EXCEPTION(DbError, PersonnelFile::pageImage(*store, m.pages[1]));

        // A lost object is a fault of its own kind, marked as missing. It comes first in the list
        // because page 1 stands before the altered page 2.
        store->objects().remove(m.pages[0].object);
        const QList<PageFault> both = PageCheck::run(db, *store);
        QCOMPARE(both.size(), 2);
        QVERIFY(both.first().missing);
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PersonnelFileTest)
#include "tst_personnelfile.moc"
