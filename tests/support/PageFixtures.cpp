/*
 * Builds image and document bytes in memory; only writeFile touches the disk. The TIFF is put
 * together by hand from little-endian fields, while the PDF and JPEG come from Qt's own writers.
 */
#include "support/PageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// One directory entry is always 12 bytes: tag, type, count and a four-byte value. A single short
// fills the first two value bytes and is padded with zeros; otherwise the value is a long or an
// offset.
void entry(QByteArray& out, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    put16(out, tag);
    put16(out, type);
    put32(out, count);
    if (type == 3 && count == 1) {
        put16(out, quint16(value));
        put16(out, 0);
    } else {
        put32(out, value);
    }
}

} // namespace

QImage PageFixtures::greyPage(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    // The generator is seeded from the argument alone, so the same size and seed give the same
    // page each time.
    QRandomGenerator random(quint32(seed) * 7919u + 1);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        // Squares of 8 by 8 pixels alternate between 230 and noise from 40 to 79. With seed 0 the
        // top left square is dark and the one from x = 8 is light; seed 1 swaps them.
        for (int x = 0; x < width; ++x)
            line[x] = uchar(((x / 8 + y / 8 + seed) % 2) ? 230 : 40 + random.bounded(40));
    }
    return image;
}

QByteArray PageFixtures::multiPageTiff(const QList<QImage>& pages, int dpi)
{
    // The length is explicit because the header contains a zero byte.
    QByteArray out("II*\0", 4);
    put32(out, 8);
    for (int i = 0; i < pages.size(); ++i) {
        const QImage page = pages[i].convertToFormat(QImage::Format_Grayscale8);
        const quint32 w = quint32(page.width());
        const quint32 h = quint32(page.height());
        const int entries = 12;
        const quint32 ifd = quint32(out.size());
        // Each page is laid out as directory, two resolution fractions, then pixels, with offsets
        // counted from the start of the file. The first directory is at 8, so its fractions are at
        // 8 + 2 + 144 + 4 = 158 and its pixels at 174; a 100 by 50 page puts the next directory at
        // 5174. Zero ends the chain.
        const quint32 resolution = ifd + 2 + entries * 12 + 4;
        const quint32 pixels = resolution + 16;
        const quint32 next = i + 1 < pages.size() ? pixels + w * h : 0;
        put16(out, entries);
        // Entries must stay in ascending tag order, and their number must match `entries`, on
        // which the offsets rest.
        entry(out, 256, 3, 1, w);
        entry(out, 257, 3, 1, h);
        entry(out, 258, 3, 1, 8);
        entry(out, 259, 3, 1, 1);
        entry(out, 262, 3, 1, 1);
        entry(out, 273, 4, 1, pixels);
        entry(out, 277, 3, 1, 1);
        entry(out, 278, 3, 1, h);
        entry(out, 279, 4, 1, w * h);
        entry(out, 282, 5, 1, resolution);
        entry(out, 283, 5, 1, resolution + 8);
        entry(out, 296, 3, 1, 2);
        put32(out, next);
        for (int r = 0; r < 2; ++r) {
            put32(out, quint32(dpi));
            put32(out, 1);
        }
        // Copied row by row because QImage pads its lines to four bytes, while the strip is
        // exactly w * h bytes.
        for (quint32 y = 0; y < h; ++y)
            out.append(reinterpret_cast<const char*>(page.constScanLine(int(y))), w);
    }
    return out;
}

QByteArray PageFixtures::pdf(const QStringList& pageTexts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer, which completes the PDF before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dots per inch one unit is one point.
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 0; i < pageTexts.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 40));
            painter.drawText(QRect(40, 40, 500, 300), pageTexts[i]);
        }
    }
    return bytes;
}

QByteArray PageFixtures::jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QString PageFixtures::writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}
