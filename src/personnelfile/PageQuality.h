#pragma once

#include "personnelfile/MaterialTypes.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

// What the archive standard asks of a scanned page, checked before it is stored.
struct PageFinding {
    enum class Kind { LowResolution, BelowTextResolution, Duplicate, Blank, Skewed, OddSize };
    enum class Weight { Refused, Flagged };
    Kind kind;
    Weight weight;
    int page = 0; // 1, 2, ... in the batch or file being added
    QString message; // names the page
};

class PageQuality {
public:
    static constexpr int kMinimumDpi = 200;
    static constexpr int kTextDpi = 300;
    static constexpr double kMaxSkewDegrees = 3.0;

    // The findings for one page. `known` holds the page-store names of the pages already in
    // the person's file and of those taken before this one; the page's own name is added.
    static QList<PageFinding> check(
        const PageDraft& draft, const QImage& image, int page, const QString& storeName, const QSet<QString>& known);
    // The page's tilt in degrees (positive: turned anticlockwise), from the lines of its text;
    // 0 for a page without lines.
    static double skewDegrees(const QImage& image);
    // Almost the same grey everywhere: the empty back of a sheet.
    static bool isBlank(const QImage& image);
    static bool refuses(const QList<PageFinding>& findings);
};
