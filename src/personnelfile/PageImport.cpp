/*
 * Turns a scanned file into page drafts, choosing the route by the file's leading bytes and not by
 * its name. JPEG and PNG bytes are kept unchanged as one page, while TIFF and PDF pages are
 * decoded or rendered and encoded as PNG. A file that cannot be read or a page that is too large
 * throws MaterialRefused. Pages are returned only when the whole file is done, so a failure on a
 * later page yields none of the earlier ones.
 */
#include "personnelfile/PageImport.h"

#include "personnelfile/MaterialRefused.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace {

enum class Kind { Unknown, Jpeg, Png, Tiff, Pdf };

Kind kindOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return Kind::Jpeg;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return Kind::Png;
    // The length is given because the signature contains a zero byte, which would end a plain
    // literal. The two forms are the little-endian and big-endian variants of TIFF.
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return Kind::Tiff;
    if (bytes.startsWith("%PDF-"))
        return Kind::Pdf;
    return Kind::Unknown;
}

QString colourOf(const QImage& image)
{
    // One-bit images are tested first, since allGray() can be true of them as well.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        return QStringLiteral("黑白");
    return image.allGray() ? QStringLiteral("灰度") : QStringLiteral("彩色");
}

int dpiOf(const QImage& image)
{
    // An inch is 0.0254 m: 11811 dots per metre give 299.9994, rounded to 300 dpi.
    return qRound(image.dotsPerMeterX() * 0.0254);
}

QString unreadable(const QString& fileName)
{
    return QStringLiteral("文件“%1”无法读出图像，未保存任何页面。").arg(fileName);
}

void requireSize(const PageDraft& page, const QString& fileName, int number)
{
    // The limit applies to the encoded bytes, not the pixels, and a page of exactly the limit
    // passes.
    if (page.image.size() > PageImport::kMaxPageBytes)
        throw MaterialRefused(PageImport::tooLargeText(fileName, number));
}

PageDraft describe(const QImage& image, QByteArray encoded, const QString& format, int dpi)
{
    PageDraft page;
    page.image = std::move(encoded);
    page.format = format;
    page.width = image.width();
    page.height = image.height();
    page.dpi = dpi;
    page.colour = colourOf(image);
    return page;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Grey pages are kept with one byte a pixel, a third of the colour size.
QImage compact(const QImage& image)
{
    // One-bit scans stay as they are; a byte per pixel would enlarge them and lose their 黑白 mark
    // in colourOf().
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        return image;
    if (image.allGray())
        return image.convertToFormat(QImage::Format_Grayscale8);
    return image.convertToFormat(QImage::Format_RGB888);
}

QString colourOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return QStringLiteral("黑白");
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return QStringLiteral("灰度");
    default:
        return QStringLiteral("彩色");
    }
}

// The caller must make sure that the bytes from at to at + size exist. The bytes 01 2C give 1 *
// 256 + 44 = 300.
quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The density of a JFIF header (the reader gives it only with the decoded image).
int jfifDpi(const QByteArray& bytes)
{
    // Recognises a JFIF segment only directly after the two-byte start marker. The 18 bytes reach
    // to the end of the density fields, so the fixed offsets below are within the data. A result
    // of 0 means that the resolution is unknown.
    if (bytes.size() < 18 || bytes.mid(2, 2) != "\xFF\xE0" || bytes.mid(6, 5) != QByteArray("JFIF\0", 5))
        return 0;
    const int units = quint8(bytes.at(13));
    const quint32 density = bigEndian(bytes, 14, 2);
    // Unit 1 is dots per inch and unit 2 dots per centimetre: 118 per centimetre give 299.72, so
    // 300. Other units state only the pixel shape, hence 0.
    return units == 1 ? int(density) : units == 2 ? qRound(density * 2.54) : 0;
}

// The pixels per metre of a PNG's pHYs chunk.
int pngDpi(const QByteArray& bytes)
{
    // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, its data and
    // a 4-byte checksum, so the next one lies 12 + length further on.
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const quint32 length = bigEndian(bytes, at, 4);
        const QByteArray type = bytes.mid(at + 4, 4);
        // The data begins at offset 8 with two 4-byte densities, followed by the unit at offset
        // 16. Only unit 1, the metre, gives a resolution.
        if (type == "pHYs" && length >= 9 && at + 17 <= bytes.size() && bytes.at(at + 16) == 1)
            return qRound(bigEndian(bytes, at + 8, 4) * 0.0254);
        // A pHYs chunk has to come before the image data, so there is no need to search further.
        if (type == "IDAT" || type == "IEND")
            break;
        at += 12 + qsizetype(length);
    }
    return 0;
}

// A JPEG or PNG is kept as the scanner wrote it: its header gives the size, resolution and
// colour mode, so a page is not decoded only to be stored.
QList<PageDraft> keptAsRead(const QByteArray& bytes, const QString& fileName, const QString& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        throw MaterialRefused(unreadable(fileName));
    PageDraft page;
    page.image = bytes;
    page.format = format;
    page.width = size.width();
    page.height = size.height();
    // Judged by the pixel format alone: a grey sheet scanned in RGB counts as 彩色 here, whereas
    // TIFF and PDF pages are judged by their pixels.
    page.colour = colourOf(reader.imageFormat());
    page.dpi = format == QLatin1String("JPEG") ? jfifDpi(bytes) : pngDpi(bytes);
    requireSize(page, fileName, 1);
    return { page };
}

QList<PageDraft> tiffPages(const QByteArray& bytes, const QString& fileName)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "tiff");
    if (!reader.canRead())
        throw MaterialRefused(unreadable(fileName) + QStringLiteral("（本机缺少 TIFF 图像的读取组件）"));
    QList<PageDraft> pages;
    // The count can be 0 when the reader cannot tell it; one image is then still tried.
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The reader starts on the first image, so it has to be moved only for later ones.
        if (i > 0 && !reader.jumpToNextImage())
            break;
        QImage image = reader.read();
        if (image.isNull())
            throw MaterialRefused(unreadable(fileName));
        const int dpi = dpiOf(image);
        image = compact(image);
        // Takes the compacted image for both arguments, so the colour recorded matches the image
        // that is encoded.
        PageDraft page = describe(image, png(image), QStringLiteral("PNG"), dpi);
        requireSize(page, fileName, i + 1);
        pages << page;
    }
    return pages;
}

// A document the PDF library cannot read is refused before it reaches the renderer, which
// keeps part of a failed load for good.
bool readablePdf(const QByteArray& bytes)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // QPDF reads from this memory without copying it, so bytes must outlive pdf, as it does
        // here.
        pdf.processMemoryFile("scan.pdf", bytes.constData(), size_t(bytes.size()));
        return !QPDFPageDocumentHelper(pdf).getAllPages().empty();
    } catch (const std::exception&) {
        // Damage and a password that is needed both arrive as exceptions and count as unreadable.
        return false;
    }
}

QList<PageDraft> pdfPages(const QByteArray& bytes, const QString& fileName, int dpi)
{
    if (!readablePdf(bytes))
        throw MaterialRefused(
            QStringLiteral("PDF 文件“%1”无法打开（可能已损坏或设有密码），未保存任何页面。").arg(fileName));
    // Declared before the document, so it is destroyed after it: the document reads from this
    // buffer while pages are rendered.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0)
        throw MaterialRefused(
            QStringLiteral("PDF 文件“%1”无法打开（可能已损坏或设有密码），未保存任何页面。").arg(fileName));
    QList<PageDraft> pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF points = document.pagePointSize(i);
        // PDF sizes are in points, 72 to an inch: a page 595 points wide at 300 dpi becomes 2479
        // pixels.
        const QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
        QImage image = document.render(i, pixels);
        if (image.isNull())
            throw MaterialRefused(unreadable(fileName));
        // A page renders on a transparent ground; paper is white.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            // The block ends the painter before flat is replaced below; an image must not be
            // swapped while it is being painted on.
            QPainter painter(&flat);
            painter.drawImage(0, 0, image);
        }
        flat = compact(flat);
        // Written into the image before encoding, so the PNG carries its resolution: 300 dpi
        // become 11811 dots per metre.
        flat.setDotsPerMeterX(qRound(dpi / 0.0254));
        flat.setDotsPerMeterY(qRound(dpi / 0.0254));
        PageDraft page = describe(flat, png(flat), QStringLiteral("PNG"), dpi);
        requireSize(page, fileName, i + 1);
        pages << page;
    }
    return pages;
}

} // namespace

QString PageImport::tooLargeText(const QString& fileName, int page)
{
    return QStringLiteral(
        "文件“%1”的第 %2 页图像超过 %3 MB 的上限，未保存任何页面。请降低扫描分辨率或改用灰度后再添加。")
        .arg(fileName)
        .arg(page)
        .arg(kMaxPageBytes / (1024 * 1024));
}

// Reads the whole file into memory. Messages name the file without its folder.
QList<PageDraft> PageImport::fromFile(const QString& path, int pdfDpi)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw MaterialRefused(QStringLiteral("文件“%1”无法打开：%2").arg(name, file.errorString()));
    return fromBytes(file.readAll(), name, pdfDpi);
}

QList<PageDraft> PageImport::fromBytes(const QByteArray& bytes, const QString& fileName, int pdfDpi)
{
    // Only PDF uses pdfDpi, as the other formats have pixels of their own. There is no default
    // case, so a compiler can warn when a new Kind is not handled.
    switch (kindOf(bytes)) {
    case Kind::Jpeg:
        return keptAsRead(bytes, fileName, QStringLiteral("JPEG"));
    case Kind::Png:
        return keptAsRead(bytes, fileName, QStringLiteral("PNG"));
    case Kind::Tiff:
        return tiffPages(bytes, fileName);
    case Kind::Pdf:
        return pdfPages(bytes, fileName, pdfDpi);
    case Kind::Unknown:
        break;
    }
    throw MaterialRefused(
        QStringLiteral("文件“%1”不是图像或 PDF 文件（可以添加 JPEG、PNG、TIFF 和 PDF），未保存任何页面。")
            .arg(fileName));
}
