/*
 * Measures a scanned page and turns what it finds into messages that either refuse the page or
 * flag it for the operator. check combines the draft's recorded resolution and size with two
 * measures taken from the pixels, blankness and tilt, which both work on a small grey copy.
 * refuses then reduces the findings to one yes or no. Nothing is stored or changed here.
 */
#include "personnelfile/PageQuality.h"

#include <QtMath>
#include <algorithm>
#include <vector>

namespace {

constexpr double kA4Short = 210.0;
constexpr double kA4Long = 297.0;
constexpr double kSizeTolerance = 0.25;

// The page made small and grey, for the measures below (their results do not need the detail).
QImage smallGrey(const QImage& image)
{
    // Scaling keeps the proportions, so a tilt measured on the copy is the page's own. A page 600
    // pixels wide or less keeps its size, and a null image stays null.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return grey.width() > 600 ? grey.scaledToWidth(600, Qt::SmoothTransformation) : grey;
}

QString pageText(int page)
{
    return QStringLiteral("第 %1 页").arg(page);
}

} // namespace

bool PageQuality::isBlank(const QImage& image)
{
    const QImage grey = smallGrey(image);
    if (grey.isNull())
        return true;
    std::vector<int> counts(256, 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++counts[line[x]];
    }
    const qint64 total = qint64(grey.width()) * grey.height();
    qint64 seen = 0;
    int median = 0;
    // Adds up the counts from black towards white and stops at the first level that brings them to
    // half of the pixels. The paper's own shade is thus the reference, so a yellowed or grey sheet
    // can still count as blank.
    while (median < 255 && (seen += counts[median]) * 2 < total)
        ++median;
    // Scanner noise and dust stay within a few levels or a few pixels.
    qint64 far = 0;
    for (int v = 0; v < 256; ++v) {
        if (qAbs(v - median) > 48)
            far += counts[v];
    }
    // Blank means that fewer than 2 pixels in 1000 lie far from the median. A copy of 600 by 849
    // has 509400 pixels, so 1018 far ones still pass as blank and 1019 do not.
    return far * 1000 < total * 2;
}

double PageQuality::skewDegrees(const QImage& image)
{
    const QImage grey = smallGrey(image);
    struct Dot {
        double x, y;
    };
    std::vector<Dot> dots;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < 128)
                dots.push_back({ double(x), double(y) });
        }
    }
    // Too few dark dots give no reliable direction; a null image also ends here with 0.
    if (dots.size() < 50)
        return 0;
    // The angle at which the dark dots fall into the fewest, fullest rows is the text's.
    const int rows = grey.height() + grey.width();
    std::vector<double> histogram(size_t(rows) * 2 + 1);
    double best = 0, bestScore = -1, levelScore = 0;
    for (double degrees = -8; degrees <= 8.001; degrees += 0.25) {
        const double t = qDegreesToRadians(degrees);
        const double s = std::sin(t), c = std::cos(t);
        std::fill(histogram.begin(), histogram.end(), 0.0);
        // The row index is the dot's height after turning by the tried angle. It can be negative,
        // so rows is added to shift it into the histogram.
        for (const Dot& d : dots)
            histogram[size_t(qBound(0, int(std::lround(d.y * c + d.x * s)) + rows, rows * 2))] += 1;
        double score = 0;
        // The number of dots is the same at every angle, so the sum of squares rewards
        // concentration: 100 dots in one row score 10000, spread over ten rows 1000.
        for (double h : histogram)
            score += h * h;
        if (qAbs(degrees) < 0.001)
            levelScore = score;
        if (score > bestScore) {
            bestScore = score;
            best = degrees;
        }
    }
    // A pattern without lines (a checkerboard, a photograph) scores alike at every angle.
    return bestScore > levelScore * 1.1 ? best : 0;
}

QList<PageFinding> PageQuality::check(
    const PageDraft& draft, const QImage& image, int page, const QString& storeName, const QSet<QString>& known)
{
    using Kind = PageFinding::Kind;
    using Weight = PageFinding::Weight;
    QList<PageFinding> found;
    const QString which = pageText(page);
    // A dpi of 0 skips both this test and the size test below. 150 dpi is refused, 250 is flagged
    // and 300 gives no finding.
    if (draft.dpi > 0 && draft.dpi < kMinimumDpi)
        found << PageFinding { Kind::LowResolution, Weight::Refused, page,
            QStringLiteral("%1的分辨率只有 %2 dpi，档案页面至少要 %3 dpi：请重新扫描。")
                .arg(which)
                .arg(draft.dpi)
                .arg(kMinimumDpi) };
    else if (draft.dpi > 0 && draft.dpi < kTextDpi)
        found << PageFinding { Kind::BelowTextResolution, Weight::Flagged, page,
            QStringLiteral("%1的分辨率是 %2 dpi：字小、字密或字迹浅的材料应以 %3 dpi 扫描。")
                .arg(which)
                .arg(draft.dpi)
                .arg(kTextDpi) };
    // known is read and left as it is, so names of pages taken earlier in a batch get there
    // through the caller.
    if (known.contains(storeName))
        found << PageFinding { Kind::Duplicate, Weight::Refused, page,
            QStringLiteral("%1与此人档案中已有的一页完全相同，不再重复存入。").arg(which) };
    if (isBlank(image)) {
        found << PageFinding { Kind::Blank, Weight::Flagged, page,
            QStringLiteral("%1几乎是空白页（可能是单面材料的背面）。").arg(which) };
    } else if (const double skew = skewDegrees(image); qAbs(skew) > kMaxSkewDegrees) {
        found << PageFinding { Kind::Skewed, Weight::Flagged, page,
            QStringLiteral("%1歪斜约 %2°，超过 %3°：请摆正后重新扫描。")
                .arg(which)
                .arg(qAbs(skew), 0, 'f', 1)
                .arg(kMaxSkewDegrees, 0, 'f', 0) };
    }
    if (draft.dpi > 0) {
        const double a = draft.width * 25.4 / draft.dpi, b = draft.height * 25.4 / draft.dpi;
        // Comparing short with short and long with long lets a landscape page pass. 2480 by 3508
        // pixels at 300 dpi is about 210 by 297 mm, while an A3 sheet is 1.41 times too large on
        // both sides.
        const double shortSide = qMin(a, b) / kA4Short, longSide = qMax(a, b) / kA4Long;
        if (qAbs(shortSide - 1) > kSizeTolerance || qAbs(longSide - 1) > kSizeTolerance)
            found << PageFinding { Kind::OddSize, Weight::Flagged, page,
                QStringLiteral("%1的幅面约 %2×%3 毫米，与 A4（210×297 毫米）相差很多：请核对是否扫描完整。")
                    .arg(which)
                    .arg(qRound(qMin(a, b)))
                    .arg(qRound(qMax(a, b))) };
    }
    return found;
}

bool PageQuality::refuses(const QList<PageFinding>& findings)
{
    return std::any_of(findings.cbegin(), findings.cend(),
        [](const PageFinding& f) { return f.weight == PageFinding::Weight::Refused; });
}
