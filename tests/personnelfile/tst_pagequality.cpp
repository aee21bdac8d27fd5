/*
 * Checks the findings for a scanned page and the measured skew on drawn pages, so no scan files
 * are needed. page() draws bars in place of text at a given size, resolution and turn, draftOf()
 * supplies the matching draft, and PageQuality::check judges the two together. The table expects
 * at most one finding in a row, and PageQuality::refuses separates findings that block a page from
 * those that merely warn.
 */
#include "personnelfile/PageQuality.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// A page of text-like lines at the resolution, widthMm × heightMm, turned by `degrees`.
QImage page(int dpi, double degrees = 0, double widthMm = 210, double heightMm = 297, bool blank = false)
{
    // 25.4 mm make an inch: A4 at 300 dpi becomes 2480 × 3508 pixels.
    const int w = qRound(widthMm / 25.4 * dpi), h = qRound(heightMm / 25.4 * dpi);
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    if (!blank) {
        QPainter painter(&image);
        // The fixed seed draws the same page on each run, so the measured skew does not vary.
        QRandomGenerator random(7);
        const double line = dpi / 6.0; // six lines an inch
        for (double y = h * 0.1; y < h * 0.9; y += line) {
            for (double x = w * 0.1; x < w * 0.85;) {
                const double word = (0.3 + random.bounded(1.0)) * dpi;
                painter.fillRect(QRectF(x, y, word, line * 0.45), Qt::black);
                x += word + dpi * 0.1;
            }
        }
    }
    if (degrees != 0) {
        QImage turned(w, h, QImage::Format_Grayscale8);
        turned.fill(Qt::white);
        QPainter painter(&turned);
        // Moves the origin to the centre for the turn and back again; without this the page would
        // swing about its top left corner. Parts turned off the canvas are cut.
        painter.translate(w / 2.0, h / 2.0);
        painter.rotate(degrees);
        painter.translate(-w / 2.0, -h / 2.0);
        painter.drawImage(0, 0, image);
        return turned;
    }
    return image;
}

PageDraft draftOf(const QImage& image, int dpi)
{
    PageDraft draft;
    draft.width = image.width();
    draft.height = image.height();
    draft.dpi = dpi;
    return draft;
}

} // namespace

using Kind = PageFinding::Kind;
using Weight = PageFinding::Weight;
Q_DECLARE_METATYPE(QList<Kind>)

class PageQualityTest : public QObject {
    Q_OBJECT

private slots:
    void each_page_gets_the_findings_the_standard_asks_for_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<QList<Kind>>("kinds");
        QTest::addColumn<QString>("message");
        QTest::newRow("300 dpi A4") << page(300) << 300 << "new" << QList<Kind> {} << "";
        QTest::newRow("200 dpi") << page(200) << 200 << "new" << QList<Kind> { Kind::BelowTextResolution }
                                 << "第 4 页的分辨率是 200 dpi：字小、字密或字迹浅的材料应以 300 dpi 扫描。";
        QTest::newRow("150 dpi") << page(150) << 150 << "new" << QList<Kind> { Kind::LowResolution }
                                 << "第 4 页的分辨率只有 150 dpi，档案页面至少要 200 dpi：请重新扫描。";
        QTest::newRow("blank") << page(300, 0, 210, 297, true) << 300 << "new" << QList<Kind> { Kind::Blank }
                               << "第 4 页几乎是空白页（可能是单面材料的背面）。";
        QTest::newRow("turned 2°") << page(300, 2) << 300 << "new" << QList<Kind> {} << "";
        QTest::newRow("turned 5°") << page(300, 5) << 300 << "new" << QList<Kind> { Kind::Skewed }
                                   << "第 4 页歪斜约 5.0°，超过 3°：请摆正后重新扫描。";
        // The message drops the sign: -5 reads as 5.0°, like +5. Both must round to 5.0, which is
        // closer than the 0.5 allowed in the skew test.
        QTest::newRow("turned -5°") << page(300, -5) << 300 << "new" << QList<Kind> { Kind::Skewed }
                                    << "第 4 页歪斜约 5.0°，超过 3°：请摆正后重新扫描。";
        QTest::newRow("duplicate") << page(300) << 300 << "already" << QList<Kind> { Kind::Duplicate }
                                   << "第 4 页与此人档案中已有的一页完全相同，不再重复存入。";
        QTest::newRow("half size")
            << page(300, 0, 148, 210) << 300 << "new" << QList<Kind> { Kind::OddSize }
            << "第 4 页的幅面约 148×210 毫米，与 A4（210×297 毫米）相差很多：请核对是否扫描完整。";
        // Width and height are swapped and no finding follows, so A4 is accepted in either
        // direction.
        QTest::newRow("A4 lying") << page(300, 0, 297, 210) << 300 << "new" << QList<Kind> {} << "";
    }

    void each_page_gets_the_findings_the_standard_asks_for()
    {
        QFETCH(QImage, image);
        QFETCH(int, dpi);
        QFETCH(QString, storeName);
        QFETCH(QList<Kind>, kinds);
        QFETCH(QString, message);
        QSet<QString> known { QStringLiteral("already") };
        const QList<PageFinding> found = PageQuality::check(draftOf(image, dpi), image, 4, storeName, known);
        QList<Kind> foundKinds;
        for (const PageFinding& f : found) {
            foundKinds << f.kind;
            QCOMPARE(f.page, 4);
        }
        QCOMPARE(foundKinds, kinds);
        // The lists were just found equal, so a non-empty kinds means that first() has an element.
        if (!kinds.isEmpty())
            QCOMPARE(found.first().message, message);
        // Low resolution and duplicates refuse the page; the other findings, such as skew or 200
        // dpi, are reported without blocking it.
        const bool refused = kinds.contains(Kind::LowResolution) || kinds.contains(Kind::Duplicate);
        QCOMPARE(PageQuality::refuses(found), refused);
    }

    void the_measured_skew_is_close_to_the_turn()
    {
        for (double degrees : { 0.0, 2.0, 5.0, -5.0 }) {
            const double measured = qAbs(PageQuality::skewDegrees(page(200, degrees)));
            // Absolute values leave the direction unchecked: a turn of -5 passes with a measured
            // size from 4.5 to 5.5.
            QVERIFY2(qAbs(measured - qAbs(degrees)) <= 0.5,
                qPrintable(QStringLiteral("%1 → %2").arg(degrees).arg(measured)));
        }
    }
};

// The pages are filled rectangles in a QImage, with no text drawn, so no GUI application is
// needed.
QTEST_GUILESS_MAIN(PageQualityTest)
#include "tst_pagequality.moc"
