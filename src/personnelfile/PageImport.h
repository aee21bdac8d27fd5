#pragma once

#include "personnelfile/MaterialTypes.h"

#include <QList>
#include <QString>

// Reads the pages of a scanned file: a JPEG or PNG is one page kept as it is; a TIFF gives each
// of its pages and a PDF each of its pages rendered at the chosen resolution, kept as PNG.
// Everything happens in memory: no page is ever written to a temporary file.
class PageImport {
public:
    // The largest page image the program keeps.
    static constexpr qint64 kMaxPageBytes = 20 * 1024 * 1024;
    static constexpr int kDefaultPdfDpi = 300;

    // Throws MaterialRefused: not an image or PDF, unreadable, or a page over the limit.
    static QList<PageDraft> fromFile(const QString& path, int pdfDpi = kDefaultPdfDpi);
    static QList<PageDraft> fromBytes(const QByteArray& bytes, const QString& fileName, int pdfDpi = kDefaultPdfDpi);
    // The text of the refusal for a page over the limit.
    static QString tooLargeText(const QString& fileName, int page);
};
