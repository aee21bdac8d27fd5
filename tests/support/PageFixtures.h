#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

// Scanned files for the personnel-file tests, made in memory: grey pages with a pattern of
// their own (so no two pages share bytes), a multi-page TIFF, a PDF and a JPEG.
namespace PageFixtures {
QImage greyPage(int width, int height, int seed);
// An uncompressed 8-bit grey TIFF with one page per image, at the given resolution.
QByteArray multiPageTiff(const QList<QImage>& pages, int dpi);
// An A4 PDF with one page per text, each text printed large on its page.
QByteArray pdf(const QStringList& pageTexts);
QByteArray jpeg(const QImage& image);
// Writes the bytes to a new file in the folder; returns its path.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);
}
