/*
 * Runs scan batches on the SANE test device and checks both what a batch reports and what it
 * leaves in a material. Pages go from a ScannerSession through ScanBatch into the page store, and
 * the tests read them back through PersonnelFile. The slots that store pages start from a fresh
 * program folder whose material already holds one imported page, so the counts they expect include
 * that page. The page callback given to runInto is also how a test stops a batch or breaks the
 * device between two pages. The test device is set up before the scanners that look for it.
 */
#include "db/Database.h"
#include "db/PageStore.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "scanning/SaneScanners.h"
#include "scanning/ScanBatch.h"
#include "support/PageFixtures.h"
#include "support/SaneTestDevice.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

const QString kBid = QStringLiteral("00001");
// Must match the source name the device reports, letter for letter: it is both looked up in
// sources() and passed as the batch's source.
const QString kFeeder = QStringLiteral("Automatic Document Feeder");

// A material of one page imported from a file, to scan more pages into.
qint64 materialWithOnePage(Database& db, PageStore& store)
{
    const QList<PageDraft> first
        = PageImport::fromBytes(PageFixtures::jpeg(PageFixtures::greyPage(100, 140, 1)), QStringLiteral("first.jpg"));
    return PersonnelFile::add(db, store, kBid,
        { QStringLiteral("1"), QStringLiteral("干部履历表"), QStringLiteral("2020-07-01"), 1, {} }, first);
}

// The test device draws a grid, so a page is not one flat grey.
std::unique_ptr<ScannerSession> openTestScanner(SaneScanners& scanners)
{
    auto session = scanners.open(QStringLiteral("test:0"));
    // Set once on the session, before the first page; it holds for the batches later run on that
    // session.
    SaneScanners::setOption(*session, QStringLiteral("test-picture"), QStringLiteral("Grid"));
    return session;
}

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once for each row with a device and folder of its own.
class ScanBatchTest : public QObject {
    Q_OBJECT

private slots:
    void lists_the_test_scanners_with_their_sources_modes_and_resolutions()
    {
        SaneTestDevice device;
        SaneScanners scanners;
        const QList<ScannerDevice> found = scanners.devices();
        QStringList names;
        for (const ScannerDevice& d : found)
            names << d.name;
        // Compares the whole list, so a further device or another order fails too.
        QCOMPARE(names, QStringList({ QStringLiteral("test:0"), QStringLiteral("test:1") }));
        QVERIFY2(found.first().label().contains(QStringLiteral("test:0")), qPrintable(found.first().label()));

        auto session = scanners.open(QStringLiteral("test:0"));
        QCOMPARE(session->deviceName(), QStringLiteral("test:0"));
        QVERIFY(session->sources().contains(kFeeder));
        QVERIFY(session->sources().contains(QStringLiteral("Flatbed")));
        QCOMPARE(session->modes(), QList<ScanMode>({ ScanMode::Colour, ScanMode::Grey }));
        // These must be offered, but others may be as well.
        for (int dpi : { 150, 200, 300, 600 })
            QVERIFY2(session->resolutions().contains(dpi), qPrintable(QString::number(dpi)));
    }

    void opening_a_scanner_that_is_not_there_names_it()
    {
        SaneTestDevice device;
        SaneScanners scanners;
        // QFAIL leaves the slot by a return, not by an exception, so the handler below sees only
        // what open() throws. An exception other than ScanError would escape the slot.
        try {
            scanners.open(QStringLiteral("test:7"));
            QFAIL("a missing scanner was opened");
        } catch (const ScanError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("test:7")), qPrintable(error.message()));
        }
    }

    // The rows differ in more than the mode: grey is stored as PNG and colour as JPEG, and 200 dpi
    // draws an extra remark for each page that 300 dpi does not.
    void a_batch_of_five_from_the_feeder_lands_in_the_material_data()
    {
        QTest::addColumn<ScanMode>("mode");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("format");
        QTest::newRow("grey 300 dpi") << ScanMode::Grey << 300 << "灰度"
                                      << "PNG";
        QTest::newRow("colour 200 dpi") << ScanMode::Colour << 200 << "彩色"
                                        << "JPEG";
    }

    void a_batch_of_five_from_the_feeder_lands_in_the_material()
    {
        QFETCH(ScanMode, mode);
        QFETCH(int, dpi);
        QFETCH(QString, colour);
        QFETCH(QString, format);
        SaneTestDevice device;
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        const qint64 id = materialWithOnePage(db, *store);

        SaneScanners scanners;
        auto session = openTestScanner(scanners);
        // Five is fewer than the ten sheets in the feeder, so the batch has to end by its count:
        // Enough, not FeederEmpty.
        ScanBatch batch(*session, { kFeeder, dpi, mode }, 5);
        QList<QImage> arrived;
        // Page numbers must run 1, 2, 3 without a gap. The page is added first, so page 1 is
        // compared with a size of 1; a wrong number returns false, which stops the batch and fails
        // the check of the outcome.
        const ScanOutcome outcome = batch.runInto(db, *store, id, [&](int number, const QImage& page) {
            arrived << page;
            return number == arrived.size();
        });
        QCOMPARE(outcome.end, ScanOutcome::End::Enough);
        // The message is one summary line followed by the remarks: 1 + 5 = 6 lines at 300 dpi, 1 +
        // 2 × 5 = 11 at 200 dpi.
        const QStringList lines = outcome.message(QStringLiteral("干部履历表")).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("扫描完成。已扫描的 5 页已存入材料“干部履历表”。"));
        // The test device's page is far smaller than A4: each is kept, and flagged by its number.
        QCOMPARE(lines.size(), dpi < 300 ? 11 : 6);
        QVERIFY2(lines.last().startsWith(QStringLiteral("第 5 页的幅面约 80×100 毫米")), qPrintable(lines.last()));

        const Material m = PersonnelFile::material(db, id);
        QCOMPARE(m.pages.size(), 6);
        // The test device's page is 80 mm × 100 mm.
        const QSize expected(qRound(80 / 25.4 * dpi), qRound(100 / 25.4 * dpi));
        // Starts at 1 to skip the imported page. Index i is therefore scanned page i, found at
        // arrived[i - 1], and its position, counted from 1, is i + 1.
        for (int i = 1; i < 6; ++i) {
            const MaterialPage& page = m.pages[i];
            QCOMPARE(page.position, i + 1);
            QCOMPARE(page.dpi, dpi);
            QCOMPARE(page.colour, colour);
            QCOMPARE(page.format, format);
            // 80 / 25.4 * 200 gives 630 pixels across and 787 down; at 300 dpi it is 945 by 1181.
            // One pixel either way is allowed for rounding.
            QVERIFY2(qAbs(page.width - expected.width()) <= 1 && qAbs(page.height - expected.height()) <= 1,
                qPrintable(QStringLiteral("%1×%2").arg(page.width).arg(page.height)));
            const QImage stored = PersonnelFile::pageImage(*store, page);
            QCOMPARE(stored.size(), arrived[i - 1].size());
            // The image file carries its resolution too, in whole dots per metre: 300 dpi is kept
            // as 11811, and 11811 * 0.0254 = 299.9994 rounds back to 300.
            QCOMPARE(qRound(stored.dotsPerMeterX() * 0.0254), dpi);
            // JPEG changes pixel values, so colour pages are compared by size only. QImage's
            // comparison also looks at the pixel format, hence the conversion of the loaded page.
            if (mode == ScanMode::Grey) // kept without loss
                QCOMPARE(stored.convertToFormat(QImage::Format_Grayscale8), arrived[i - 1]);
        }
    }

    void a_batch_stopped_half_way_keeps_the_pages_taken_data()
    {
        QTest::addColumn<bool>("byStop");
        QTest::newRow("the page callback says stop") << false;
        QTest::newRow("stop() while the batch runs") << true;
    }

    void a_batch_stopped_half_way_keeps_the_pages_taken()
    {
        QFETCH(bool, byStop);
        SaneTestDevice device;
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        const qint64 id = materialWithOnePage(db, *store);

        SaneScanners scanners;
        auto session = openTestScanner(scanners);
        // A count of 0 sets no limit; without a stop this batch would run until the feeder is
        // empty.
        ScanBatch batch(*session, { kFeeder, 200, ScanMode::Grey }, 0);
        // Each row tries one way of stopping alone. With byStop the callback calls stop() but
        // still returns true, so only stop() can end the batch; otherwise it returns false and
        // stop() is not called.
        const ScanOutcome outcome = batch.runInto(db, *store, id, [&](int number, const QImage&) {
            if (number < 2)
                return true;
            if (byStop)
                batch.stop();
            return byStop;
        });
        QCOMPARE(outcome.end, ScanOutcome::End::Stopped);
        // Page 2, during whose callback the stop came, is kept.
        QCOMPARE(outcome.pages.size(), 2);
        QCOMPARE(PersonnelFile::material(db, id).pages.size(), 3);
        QVERIFY(outcome.message(QStringLiteral("干部履历表"))
                    .startsWith(QStringLiteral("扫描已停止。已扫描的 2 页已存入材料“干部履历表”。\n")));
    }

    void pages_the_checks_refuse_are_left_out_and_named_data()
    {
        // The expected texts name page 2, the last of the batch: a refused page still takes up its
        // number.
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("again");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below 200 dpi") << 150 << false
                                       << "第 2 页的分辨率只有 150 dpi，档案页面至少要 200 dpi：请重新扫描。";
        QTest::newRow("the same pages scanned again")
            << 300 << true << "第 2 页与此人档案中已有的一页完全相同，不再重复存入。";
    }

    void pages_the_checks_refuse_are_left_out_and_named()
    {
        QFETCH(int, dpi);
        QFETCH(bool, again);
        QFETCH(QString, expected);
        SaneTestDevice device;
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        const qint64 id = materialWithOnePage(db, *store);
        SaneScanners scanners;
        auto session = openTestScanner(scanners);
        // The first batch puts the pages in the file, and the second scans them again with the
        // same settings. At 300 dpi the resolution is no ground for refusal, which leaves only the
        // duplicate.
        if (again)
            ScanBatch(*session, { kFeeder, dpi, ScanMode::Grey }, 2).runInto(db, *store, id);
        // Counted after the first batch, so it covers the imported page and whatever that batch
        // stored.
        const int before = int(PersonnelFile::material(db, id).pages.size());

        const ScanOutcome outcome = ScanBatch(*session, { kFeeder, dpi, ScanMode::Grey }, 2).runInto(db, *store, id);
        // sheets counts what went through the scanner, pages only what was kept.
        QCOMPARE(outcome.sheets, 2);
        QVERIFY(outcome.pages.isEmpty());
        QCOMPARE(PersonnelFile::material(db, id).pages.size(), before);
        const QString message = outcome.message(QStringLiteral("干部履历表"));
        QVERIFY2(message.startsWith(QStringLiteral("扫描完成。没有页面存入材料“干部履历表”。")), qPrintable(message));
        QVERIFY2(message.contains(expected), qPrintable(message));
    }

    void an_empty_feeder_ends_the_batch_with_the_pages_it_gave()
    {
        SaneTestDevice device;
        SaneScanners scanners;
        // run() takes no material and returns the pages in its outcome. The 200 dpi minimum that
        // runInto applies does not hold here, so a quick 50 dpi will do.
        auto session = openTestScanner(scanners);
        // The test device's feeder holds ten sheets.
        const ScanOutcome outcome = ScanBatch(*session, { kFeeder, 50, ScanMode::Grey }, 0).run();
        QCOMPARE(outcome.end, ScanOutcome::End::FeederEmpty);
        QCOMPARE(outcome.pages.size(), 10);
    }

    void a_device_failing_mid_batch_keeps_the_pages_taken_and_says_what_happened_data()
    {
        // The status is the text given to the device's option. The expected text is compared as
        // the start of the message, so it may break off before the sentence ends.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paper jam") << "SANE_STATUS_JAMMED"
                                   << "扫描第 3 页时出错：卡纸。";
        QTest::newRow("device gone") << "SANE_STATUS_IO_ERROR"
                                     << "扫描第 3 页时出错：与扫描仪的连接中断";
        QTest::newRow("cover open") << "SANE_STATUS_COVER_OPEN"
                                    << "扫描第 3 页时出错：扫描仪的盖板打开了。";
    }

    void a_device_failing_mid_batch_keeps_the_pages_taken_and_says_what_happened()
    {
        QFETCH(QString, status);
        QFETCH(QString, expected);
        SaneTestDevice device;
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        const qint64 id = materialWithOnePage(db, *store);
        const QStringList before = PageStore::namedObjects(db);

        SaneScanners scanners;
        auto session = openTestScanner(scanners);
        ScanBatch batch(*session, { kFeeder, 200, ScanMode::Grey }, 5);
        // The callback for page 2 runs once that page has been read, so the failure strikes while
        // page 3 is being read, the page the messages name.
        const ScanOutcome outcome = batch.runInto(db, *store, id, [&](int number, const QImage&) {
            if (number == 2) { // the device fails from the next read on
                SaneScanners::setOption(*session, QStringLiteral("enable-test-options"), true);
                SaneScanners::setOption(*session, QStringLiteral("read-return-value"), status);
            }
            return true;
        });
        QCOMPARE(outcome.end, ScanOutcome::End::Failed);
        QCOMPARE(outcome.pages.size(), 2);
        const QString message = outcome.message(QStringLiteral("干部履历表"));
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        // The error comes first, and the count of pages kept must still follow it.
        QVERIFY2(message.contains(QStringLiteral("已扫描的 2 页已存入材料“干部履历表”。\n")), qPrintable(message));
        QCOMPARE(PersonnelFile::material(db, id).pages.size(), 3);
        // The page that failed must not leave stored data that belongs to no material.
        QVERIFY(store->unused().isEmpty());
        QVERIFY(PageStore::namedObjects(db).size() >= before.size());
    }
};

// No widget is used, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(ScanBatchTest)
#include "tst_scanbatch.moc"
