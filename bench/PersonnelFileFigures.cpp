/*
 * Times adding, thumbnailing, decoding and backing up a 230-page scanned material, and measures
 * what the rows of a thousand such files cost the grid and the statistics. The scans are drawn
 * once and kept in the cache folder, so the same plain files feed our side and the baselines. Each
 * figure changes the archive for a while, so the change and its removal stand between markChanging
 * and markRestored: through AddedMaterial's lifetime, the loop of the add figure, or
 * withAndWithout, which also cleans up when the work throws.
 */
#include "Figure.h"

#include "MainGrid.h"

#include "db/Database.h"
#include "db/PageFolder.h"
#include "db/PageStore.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "maintenance/BackupPages.h"
#include "maintenance/DatabaseBackup.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "records/StaffFilter.h"
#include "stats/CategoryStatistics.h"
#include "stats/StatisticsCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <stdexcept>

namespace {

// Must stay below 1000, because addFullFiles builds its object names from id * 1000 + page number.
constexpr int kPages = 230;
constexpr int kFirstScreen = 12;
const QSize kThumbnail(96, 128);
const QString kBid = QStringLiteral("bench-file");

// A grey A4 page at 300 dpi with lines of "text", as a scanner writes it; made once and cached.
QStringList scannedPages(const QString& cacheRoot)
{
    const QString folder = cacheRoot + QStringLiteral("/scans-230");
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < kPages; ++i) {
        const QString file = folder + QStringLiteral("/page-%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        files << file;
        // A cached page is taken as it is, so a change to the drawing below shows only after the
        // folder is emptied.
        if (QFileInfo::exists(file))
            continue;
        QImage page(2480, 3508, QImage::Format_Grayscale8);
        page.fill(235);
        QPainter painter(&page);
        // The seed is the page index plus one, so each page has its own pattern and a rebuilt
        // cache gets the same drawing.
        QRandomGenerator random(quint32(i) + 1);
        for (int line = 0; line < 40; ++line) {
            const int y = 300 + line * 75;
            for (int x = 250; x < 2200; x += 30 + int(random.bounded(40)))
                painter.fillRect(x, y, 18 + int(random.bounded(20)), 40, QColor(40, 40, 40));
        }
        painter.end();
        // 11811 dots per metre times 0.0254 is 300 dpi, at which 2480 by 3508 pixels make 210 by
        // 297 mm.
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        page.save(file, "JPEG", 85);
    }
    return files;
}

qint64 bytesIn(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

qint64 addMaterial(FigureContext& ctx, PageStore& store, const QStringList& files)
{
    QList<PageDraft> pages;
    for (const QString& file : files)
        pages += PageImport::fromFile(file);
    return PersonnelFile::add(ctx.db, store, kBid,
        { QStringLiteral("1"), QStringLiteral("基准材料"), QStringLiteral("2020-01-01"), int(pages.size()), {} },
        pages);
}

// The figures add a material and take it away again, leaving the archive as it was.
struct AddedMaterial {
    FigureContext& ctx;
    std::unique_ptr<PageStore> store;
    qint64 id = 0;
    AddedMaterial(FigureContext& context, const QStringList& files)
        : ctx(context)
        , store(PageStore::open(context.db))
    {
        ctx.archive.markChanging();
        id = addMaterial(ctx, *store, files);
    }
    // Runs while the store is still open, since members go only after this body; the archive is
    // marked restored once the material is gone.
    ~AddedMaterial()
    {
        PersonnelFile::remove(ctx.db, *store, id);
        ctx.archive.markRestored();
    }
};

} // namespace

FigureResult measurePersonnelFileAdd(FigureContext& ctx, FigureResult result)
{
    const QStringList files = scannedPages(ctx.cacheRoot);
    auto store = PageStore::open(ctx.db);
    const QString copies = ctx.scratchFolder + QStringLiteral("/copies");
    std::vector<double> ours, base;
    const int runs = std::min(ctx.runs, 3);
    // Ours and the copy take turns, and removing the material or the copies falls outside the
    // timed lambdas, so each run starts from the same state.
    for (int run = 0; run < runs; ++run) {
        ctx.archive.markChanging();
        qint64 id = 0;
        ours.push_back(timeRuns(1, [&](int) { id = addMaterial(ctx, *store, files); }).front());
        PersonnelFile::remove(ctx.db, *store, id);
        ctx.archive.markRestored();
        QDir().mkpath(copies);
        base.push_back(timeRuns(1, [&](int) {
            runProgram(QStringLiteral("cp"), files + QStringList { copies });
            runProgram(QStringLiteral("sync"), { copies });
        }).front());
        QDir(copies).removeRecursively();
    }
    return measured(result, ours, base,
        QStringLiteral("%1 grey A4 pages at 300 dpi, %2 MB; ours: read, seal, write, one filesystem sync, the rows "
                       "in one transaction; baseline: cp of the files, then sync")
            .arg(kPages)
            .arg(bytesIn(ctx.cacheRoot + QStringLiteral("/scans-230")) / 1e6, 0, 'f', 0));
}

FigureResult measurePersonnelFileThumbnails(FigureContext& ctx, FigureResult result)
{
    const QStringList files = scannedPages(ctx.cacheRoot);
    AddedMaterial added(ctx, files);
    auto ours = timeRuns(ctx.runs, [&](int) {
        // The material is read anew in each run, so the cost of its page rows counts along with
        // the images.
        const Material m = PersonnelFile::material(ctx.db, added.id);
        for (int i = 0; i < kFirstScreen; ++i)
            PersonnelFile::thumbnail(*added.store, m.pages[i], kThumbnail);
    });
    auto base = timeRuns(ctx.runs, [&](int) {
        for (int i = 0; i < kFirstScreen; ++i) {
            QImageReader reader(files[i]);
            // Fitted into 96 by 128, a 2480 by 3508 page becomes 90 by 128; setting the size
            // before read lets the decoder scale while it decodes.
            reader.setScaledSize(reader.size().scaled(kThumbnail, Qt::KeepAspectRatio));
            reader.read();
        }
    });
    return measured(result, ours, base,
        QStringLiteral("the first %1 of %2 pages; baseline: the same thumbnails read from the plain files")
            .arg(kFirstScreen)
            .arg(kPages));
}

FigureResult measurePersonnelFilePage(FigureContext& ctx, FigureResult result)
{
    const QStringList files = scannedPages(ctx.cacheRoot);
    AddedMaterial added(ctx, files);
    // The page's row is fetched once, outside the timing, so only pageImage on index 115 of the
    // 230 pages is measured.
    const MaterialPage page = PersonnelFile::material(ctx.db, added.id).pages[kPages / 2];
    auto ours = timeRuns(ctx.runs, [&](int) { PersonnelFile::pageImage(*added.store, page); });
    auto base = timeRuns(ctx.runs, [&](int) {
        const QImage plain(files[kPages / 2]);
        // A failed decode would be over quickly and make the baseline look faster than it is.
        if (plain.isNull())
            throw std::runtime_error("the plain page does not decode");
    });
    return measured(result, ours, base, QStringLiteral("one 300 dpi page; baseline: the plain file decoded"));
}

FigureResult measurePersonnelFileBackup(FigureContext& ctx, FigureResult result)
{
    const QStringList files = scannedPages(ctx.cacheRoot);
    const QString backup = ctx.scratchFolder + QStringLiteral("/backup/P20270105.mdb");
    // The first backup fills the page folder before the material is added, so the folder's growth
    // over the second one is what the new pages cost.
    DatabaseBackup::writeTo(ctx.db, backup);
    const QString pages = BackupPages::folderFor(backup);
    const qint64 before = bytesIn(pages);
    AddedMaterial added(ctx, files);
    qint64 newPages = 0;
    for (const MaterialPage& page : PersonnelFile::material(ctx.db, added.id).pages)
        newPages += added.store->objects().read(page.object)->size();
    DatabaseBackup::writeTo(ctx.db, backup);
    // The two values handed to measured are byte counts, not times.
    result.bytes = true;
    const qint64 written = bytesIn(pages) - before;
    QDir(QFileInfo(backup).path()).removeRecursively();
    return measured(result, { double(written) }, { double(newPages) },
        QStringLiteral("bytes the second backup wrote into the page folder against the new pages' sealed bytes"));
}

namespace {

constexpr int kFullFiles = 1000;

// A thousand employees with a 230-page material each: the rows only (a list never reads an
// image, so the objects are not needed to show what the rows cost the grid and the counts).
void addFullFiles(Database& db)
{
    // One transaction holds all the inserts, up to 1000 materials and 230,000 page rows, so they
    // are committed together.
    Transaction transaction(db);
    Statement staff = db.prepare(QStringLiteral("select BID from baseinfo where sflz=0 order by id limit ?"));
    staff.bind(1, kFullFiles);
    QStringList numbers;
    while (staff.next())
        numbers << staff.text(0);
    Statement material = db.prepare(QStringLiteral("insert into dacl (BID, class_code, fh, clmc, xcsj, ys, bz) values "
                                                   "(?, '1', 1, '基准材料', '2020-01-01', ?, '')"));
    Statement page = db.prepare(
        QStringLiteral("insert into dacl_page (clid, xh, obj, sha256, bytes, width, height, dpi, colour, format) "
                       "values (?, ?, ?, ?, 300000, 2480, 3508, 300, '灰度', 'JPEG')"));
    for (const QString& number : numbers) {
        material.reset();
        material.bindAll({ number, kPages });
        material.run();
        const qint64 id = db.lastInsertId();
        for (int i = 1; i <= kPages; ++i) {
            // A made-up object name, unique per page: id 7 and page 3 give 7003, padded with zeros
            // to 64 digits. The same string fills obj and sha256.
            const QString name = QStringLiteral("%1").arg(id * 1000 + i, 64, 10, QLatin1Char('0'));
            page.reset();
            page.bindAll({ id, i, name, name });
            page.run();
        }
    }
    transaction.commit();
}

void removeFullFiles(Database& db)
{
    Transaction transaction(db);
    // Pages go first, because the subselect finds them through the dacl rows that the next
    // statement deletes. Both statements go by the title alone, so a material from addMaterial,
    // which has the same title, would go too.
    db.execute(QStringLiteral("delete from dacl_page where clid in (select id from dacl where clmc='基准材料')"));
    db.execute(QStringLiteral("delete from dacl where clmc='基准材料'"));
    transaction.commit();
}

// The same work with and without the thousand full files, the runs alternating.
FigureResult withAndWithout(
    FigureContext& ctx, FigureResult result, const std::function<void()>& work, const QString& what)
{
    std::vector<double> with, without;
    // An untimed run before each series warms the caches, so that neither side's times include a
    // first run.
    work();
    const int runs = std::max(ctx.runs, 5);
    for (int run = 0; run < runs; ++run)
        without.push_back(timeRuns(1, [&](int) { work(); }).front());
    // All runs without the files are done by now; the rows go in once and the runs with them
    // follow.
    ctx.archive.markChanging();
    addFullFiles(ctx.db);
    try {
        work();
        for (int run = 0; run < runs; ++run)
            with.push_back(timeRuns(1, [&](int) { work(); }).front());
    } catch (...) {
        // The rows must go on this path too, or a failed run would leave them in the archive.
        removeFullFiles(ctx.db);
        ctx.archive.markRestored();
        throw;
    }
    removeFullFiles(ctx.db);
    ctx.archive.markRestored();
    return measured(result, with, without,
        QStringLiteral("%1 with %2 staff holding %3 pages each (%4 page rows) against the same archive without")
            .arg(what)
            .arg(kFullFiles)
            .arg(kPages)
            .arg(kFullFiles * kPages));
}

} // namespace

FigureResult measurePersonnelFileGrid(FigureContext& ctx, FigureResult result)
{
    // Built before any work is timed, so loading the layout and first showing the window do not
    // count.
    MainGrid grid(ctx.db);
    return withAndWithout(
        ctx, result, [&] { grid.show(StaffFilter::all()); }, QStringLiteral("main grid, first screen,"));
}

FigureResult measurePersonnelFileStatistics(FigureContext& ctx, FigureResult result)
{
    // Taken once, so a run past midnight still counts for the same day on both sides.
    const QDate today = QDate::currentDate();
    return withAndWithout(
        ctx, result,
        [&] {
            for (const StatCategoryDef& def : StatisticsCatalogue::categories())
                CategoryStatistics::count(ctx.db, def.category, today);
        },
        QStringLiteral("the thirteen statistics"));
}
