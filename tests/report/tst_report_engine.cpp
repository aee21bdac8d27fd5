/*
 * Feeds the report engine small in-memory datasets and checks the result at three levels: the band
 * placements of a page, the text read back from a written PDF, and the pixels of a rendered page.
 * A test takes a template from the repository or builds one in code, joins it with ReportData in a
 * ReportEngine and then queries that engine. The helpers make rows and photos with predictable
 * values, so expected texts and counts can be written out literally. The fixed date is a member
 * and so holds for the whole run.
 */
#include "report/ReportEngine.h"
#include "report/ReportTemplate.h"
#include "support/FixedToday.h"
#include "support/PdfText.h"

#include <QBuffer>
#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

// Layout, expressions and output of the report engine, on the delivered templates where
// they show the behaviour.
class ReportEngineTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private:
    // REPO_DIR is a string macro glued to the path at compile time, so these tests read the
    // templates of the source tree itself: editing a template there can change their results.
    static ReportTemplate delivered(const QString& name)
    {
        return ReportTemplate::load(QStringLiteral(REPO_DIR "/report/") + name);
    }

    // Numbers people from 1 while the loop counts from 0: i = 0 gives bid "0001" and 员工1, i = 199
    // gives "0200" and 员工200. The PDF tests search for these names.
    static ReportData contracts(int rows)
    {
        ReportData data({ QStringLiteral("bid"), QStringLiteral("Name"), QStringLiteral("EmployDate"),
            QStringLiteral("startdate"), QStringLiteral("enddate") });
        for (int i = 0; i < rows; ++i)
            data.appendRow(
                { QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i + 1),
                    QStringLiteral("2020-01-01"), QStringLiteral("2020-02-01"), QStringLiteral("2025-01-31") });
        return data;
    }

    // Encodes a single-colour portrait image in memory. JPEG is lossy, so a reader must allow for
    // slightly shifted colours.
    static QByteArray jpeg(const QColor& color)
    {
        QImage image(120, 160, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // Counts pixels that are clearly red, with slack for JPEG loss and scaling: (220, 30, 30)
    // counts, while white fails on green and blue. QRect::bottom() and right() are the last pixels
    // inside the area, hence the <= in both loops.
    static int reddishPixels(const QImage& image, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                QColor c = image.pixelColor(x, y);
                count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        }
        return count;
    }

private slots:
    void long_list_repeats_headers_and_footer_on_every_page()
    {
        ReportTemplate report = delivered(QStringLiteral("ldht.rmf"));
        ReportEngine engine(report, contracts(200));
        const int pages = engine.pageCount();
        QVERIFY(pages > 5);
        // Runs on across the pages, so the rows must come out as 0, 1, 2 and so on with no gap or
        // repeat at a page break.
        int detailRows = 0;
        for (int page = 0; page < pages; ++page) {
            QList<ReportEngine::Placement> placed = engine.placements(page);
            auto has = [&placed](BandKind kind) {
                return std::count_if(placed.cbegin(), placed.cend(), [kind](auto& p) { return p.band == kind; });
            };
            QCOMPARE(has(BandKind::ReportTitle), page == 0 ? 1 : 0);
            QCOMPARE(has(BandKind::ColumnHeader), 1);
            QCOMPARE(has(BandKind::PageFooter), 1);
            QCOMPARE(has(BandKind::Summary), page == pages - 1 ? 1 : 0);
            // Placement tops are measured in millimetres from the paper's upper edge, so the limit
            // is the full page height less the bottom margin.
            double bottom = report.pageLayout().fullRect(QPageLayout::Millimeter).height() - report.margins.bottom();
            for (const auto& p : placed) {
                // The 0.01 mm absorbs rounding from adding up band heights.
                QVERIFY(p.top + report.band(p.band)->height <= bottom + 0.01);
                if (p.band == BandKind::Detail)
                    QCOMPARE(p.row, detailRows++);
            }
        }
        // The loop proves the order; this total also catches rows dropped at the end.
        QCOMPARE(detailRows, 200);
    }

    void page_numbers_know_the_page_count_in_the_pdf()
    {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("list.pdf"));
        ReportEngine engine(delivered(QStringLiteral("ldht.rmf")), contracts(200));
        int pages = engine.pageCount();
        engine.writePdf(path);
        QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("第1页/共%1页").arg(pages)), qPrintable(text.left(400)));
        // One arg() call fills both %1 markers, giving the last page's "page n of n".
        QVERIFY(text.contains(QStringLiteral("第%1页/共%1页").arg(pages)));
        QVERIFY(!text.contains(QStringLiteral("第%1页").arg(pages + 1)));
        QCOMPARE(text.count(QStringLiteral("序号")), pages); // column header on every page
        // The trailing space keeps 员工10 or 员工100 from passing for 员工1.
        QVERIFY(text.contains(QStringLiteral("员工1 ")));
        QVERIFY(text.contains(QStringLiteral("员工200")));
        QVERIFY(text.contains(QStringLiteral("合计：共 200 条记录")));
    }

    // Written beside and renamed over: an earlier file is never overwritten in place (a hard
    // link to it keeps the old bytes), so a failure or crash midway cannot leave half a PDF.
    void a_pdf_replaces_an_earlier_file_whole()
    {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("list.pdf"));
        QString link = dir.filePath(QStringLiteral("earlier.pdf"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier file");
        old.close();
        // Gives the old file a second name. Writing into list.pdf in place would also change
        // earlier.pdf, whereas a rename leaves it alone. The :: is needed because the local
        // variable link hides the function.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        ReportEngine engine(delivered(QStringLiteral("ldht.rmf")), contracts(3));

        engine.writePdf(path);

        QFile earlier(link);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("the earlier file"));
        QVERIFY(pdfText(path).contains(QStringLiteral("员工3")));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up. The default order is by name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({ QStringLiteral("earlier.pdf"), QStringLiteral("list.pdf") }));
    }

    // The third engine argument maps object names to replacement texts. [日期] must survive: were it
    // expanded like template text, it would vanish as an unknown field does in expressions(). A
    // name without a matching object, Meo_Absent, is passed over and its text printed nowhere.
    void named_objects_take_the_code_texts_literally()
    {
        ReportTemplate report = delivered(QStringLiteral("ldht.rmf"));
        ReportEngine engine(report, contracts(3),
            { { QStringLiteral("Meo_Indate"), QStringLiteral("到岗[日期]") },
                { QStringLiteral("Meo_Absent"), QStringLiteral("无此对象") } });
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("named.pdf"));
        engine.writePdf(path);
        QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("到岗[日期]")), qPrintable(text.left(600)));
        QVERIFY(!text.contains(QStringLiteral("入本单位时间")));
        QVERIFY(!text.contains(QStringLiteral("无此对象")));
    }

    // The row column is a zero-based index into the three people set up in expressions(); -1
    // stands for no current row, as in a summary, where SUM still covers the whole dataset.
    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field, any case") << "[NAME]/[name]"
                                         << "" << 1 << "李四/李四";
        // The angle brackets make an empty result visible: a null prints as nothing.
        QTest::newRow("null field") << "<[Memo]>"
                                    << "" << 0 << "<>";
        QTest::newRow("unknown field") << "a[Nope]b"
                                       << "" << 0 << "ab";
        QTest::newRow("unclosed bracket") << "[Name"
                                          << "" << 0 << "[Name";
        // Row index 2 is the third line, so numbering starts at 1.
        QTest::newRow("line number") << "[Line]."
                                     << "" << 2 << "3.";
        QTest::newRow("count") << "共[Count]人"
                               << "" << 0 << "共3人";
        // Money is held as an integer in ten-thousandths: 12345678 is 1234.5678, rounded to two
        // decimals as 1234.57.
        QTest::newRow("money") << "[Pay]"
                               << "money" << 0 << "1234.57";
        QTest::newRow("money negative") << "[Pay]"
                                        << "money" << 2 << "-0.50";
        // 12345678 + 20000 - 5000 = 12360678, which prints as 1236.07. The sum is taken on the
        // stored integers and rounded once at the end.
        QTest::newRow("money sum") << "[SUM(Pay)]"
                                   << "money" << -1 << "1236.07";
        // Without the money format the sum is not scaled: 5 + 3 + 4 = 12.
        QTest::newRow("plain sum") << "[SUM(Days)]"
                                   << "" << -1 << "12";
        QTest::newRow("pages") << "第[Page]页/共[Pages]页"
                               << "" << 0 << "第1页/共1页";
        QTest::newRow("date") << "[Date]"
                              << "" << 0 << kToday.toString(QStringLiteral("yyyy-MM-dd"));
    }

    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, row);
        QFETCH(QString, expected);
        ReportData data(
            { QStringLiteral("Name"), QStringLiteral("Memo"), QStringLiteral("Pay"), QStringLiteral("Days") });
        data.appendRow({ QStringLiteral("张三"), QVariant(), qint64(12345678), qint64(5) });
        data.appendRow({ QStringLiteral("李四"), QVariant(), qint64(20000), qint64(3) });
        data.appendRow({ QStringLiteral("王五"), QStringLiteral("x"), qint64(-5000), qint64(4) });
        ReportTemplate report;
        report.ensureBand(BandKind::Detail);
        ReportObject object;
        object.text = text;
        object.format = format;
        ReportEngine engine(report, data);
        // The object is passed straight to expand() without being placed in a band. The last
        // argument is a zero-based page index, which [Page] prints as 1.
        QCOMPARE(engine.expand(object, row, 0), expected);
    }

    // One photo is red and the other null, so the same spot on the two pages must differ.
    void record_cards_print_one_row_per_page_with_the_photo()
    {
        ReportTemplate report = delivered(QStringLiteral("baseinfo.rmf"));
        ReportData data({ QStringLiteral("BID"), QStringLiteral("Name"), QStringLiteral("Photo") });
        data.appendRow({ QStringLiteral("0001"), QStringLiteral("张三"), jpeg(QColor(220, 30, 30)) });
        data.appendRow({ QStringLiteral("0002"), QStringLiteral("李四"), QVariant() });
        ReportEngine engine(report, data);
        QCOMPARE(engine.pageCount(), 2);

        const ReportObject* picture = nullptr;
        // The pointer refers into report, which therefore has to stay alive and unchanged while
        // picture is used.
        for (const ReportObject& object : report.band(BandKind::Detail)->objects)
            picture = object.kind == ObjectKind::Picture ? &object : picture;
        QVERIFY(picture);
        // Converts at 96 dots per inch: 25.4 mm becomes 96 pixels.
        double pixelsPerMm = 96 / 25.4;
        double top = engine.placements(0).first().top;
        // The left margin is added but no top margin, since a placement's top already counts from
        // the paper's edge.
        QRect area(qRound((report.margins.left() + picture->x) * pixelsPerMm), qRound((top + picture->y) * pixelsPerMm),
            qRound(picture->width * pixelsPerMm), qRound(picture->height * pixelsPerMm));
        int withPhoto = reddishPixels(engine.renderPage(0), area);
        // A third of the frame is enough, which leaves room for a photo that does not fill it.
        QVERIFY2(withPhoto > area.width() * area.height() / 3, qPrintable(QString::number(withPhoto)));
        QCOMPARE(reddishPixels(engine.renderPage(1), area), 0);
    }

    // Nine rows take 10 + 9 × 26.7 = 250.3 mm, so the 5 mm summary fits within 277. Ten rows take
    // exactly 277 mm and leave nothing for it. The tenth row itself must stay on page one: if it
    // moved, page two would hold three bands instead of two.
    void summary_that_does_not_fit_moves_to_a_new_page()
    {
        ReportTemplate report;
        report.margins = QMarginsF(10, 10, 10, 10);
        report.ensureBand(BandKind::ColumnHeader).height = 10;
        report.ensureBand(BandKind::Detail).height = 26.7; // the header and ten rows fill 277 mm
        report.ensureBand(BandKind::Summary).height = 5;
        ReportData data({ QStringLiteral("x") });
        for (int i = 0; i < 9; ++i)
            data.appendRow({ i });
        ReportEngine nine(report, data);
        QCOMPARE(nine.pageCount(), 1);
        data.appendRow({ 9 });
        ReportEngine ten(report, data);
        QCOMPARE(ten.pageCount(), 2);
        QCOMPARE(ten.placements(1).size(), 2); // the column header again, then the summary
        QCOMPARE(ten.placements(1).last().band, BandKind::Summary);
    }

    // No rows and no columns must still give a page, with its count reading 0 and its numbering 1
    // of 1, rather than an empty PDF.
    void empty_dataset_prints_one_page_of_headers()
    {
        ReportEngine engine(delivered(QStringLiteral("txl.rmf")), ReportData());
        QCOMPARE(engine.pageCount(), 1);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("empty.pdf"));
        engine.writePdf(path);
        QString text = pdfText(path);
        QVERIFY(text.contains(QStringLiteral("人员数：0")));
        QVERIFY(text.contains(QStringLiteral("第1页/共1页")));
    }
};

// QTEST_MAIN supplies main() and the application object that text and image rendering rely on. The
// .moc include below is needed because a Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(ReportEngineTest)
#include "tst_report_engine.moc"
