/*
 * Lays out and fills a printable sheet that records a checkpoint as text and as a QR code. layout
 * places named objects, and engine supplies the texts under those same names plus one data row
 * with the code's picture. The names in the two methods must therefore agree. qrCode draws the
 * code, and png packs it into bytes for the report data.
 */
#include "history/CheckpointSheet.h"
#include "report/SheetText.h"

#include <QBuffer>
#include <QPainter>
#include <qrencode.h>

namespace {

constexpr double kWidth = 180; // A4 less the margins

ReportObject text(const QString& name, double y, double height, double size, bool bold = false)
{
    return sheetText(name, y, kWidth, height, size, bold);
}

const QString kNote = QStringLiteral(
    "本单记下了档案变更记录在上述时间的状态：记录条数和全部记录的校验值。以后在“档案变更记录”窗口中按“对照校验单”"
    "输入本单的条数和校验值（或扫描二维码），程序会说明此后的变更记录是否只有追加，或者从哪里起被改动、被截短。"
    "请把本单与档案分开保存，可以复印或交给上级单位留存；本单不含任何人员信息和档案密钥。");

// The 16 groups of the root in two lines of eight, as a clerk reads them off.
QString rootLines(const QString& groups)
{
    // With eight groups or fewer the second line is empty; whatever follows the eighth goes there.
    QStringList parts = groups.split(QLatin1Char(' '));
    return parts.mid(0, 8).join(QLatin1Char(' ')) + QLatin1Char('\n') + parts.mid(8).join(QLatin1Char(' '));
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image, as qrCode returns on failure, is not saved, so the bytes stay empty.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

ReportTemplate CheckpointSheet::layout()
{
    ReportTemplate sheet;
    sheet.title = QStringLiteral("变更记录校验单");
    // The left and right margins belong with kWidth: 210 - 15 - 15 = 180. Change them together.
    sheet.margins = QMarginsF(15, 20, 15, 20);
    sheet.fields = { { QStringLiteral("QrCode"), QStringLiteral("二维码") } };
    ReportBand& title = sheet.ensureBand(BandKind::ReportTitle);
    title.height = 110;
    ReportObject heading = text(QStringLiteral("Meo_Heading"), 0, 12, 18, true);
    heading.align = Qt::AlignCenter;
    heading.text = sheet.title;
    ReportObject root = text(QStringLiteral("Meo_Root"), 48, 20, 15, true);
    root.font.family = QStringLiteral("DejaVu Sans Mono");
    root.align = Qt::AlignCenter;
    root.frame = FrameAll;
    root.lineWidth = 0.4;
    // The note ends at 82 + 28 = 110, exactly the height of the band, so a longer note needs a
    // higher band too.
    ReportObject note = text(QStringLiteral("Meo_Note"), 82, 28, 10.5);
    note.align = Qt::AlignLeft | Qt::AlignTop;
    title.objects << heading << text(QStringLiteral("Meo_Title"), 16, 8, 12)
                  << text(QStringLiteral("Meo_Date"), 25, 8, 12) << text(QStringLiteral("Meo_Count"), 34, 8, 12)
                  << text(QStringLiteral("Meo_RootCaption"), 42, 6, 11) << root
                  << text(QStringLiteral("Meo_Key"), 70, 8, 9);
    // last() is the key's text only because it was appended last above; an object added after it
    // would take the font instead.
    title.objects.last().font.family = QStringLiteral("DejaVu Sans Mono");
    title.objects << note;
    ReportBand& detail = sheet.ensureBand(BandKind::Detail);
    detail.height = 80;
    ReportObject code;
    code.kind = ObjectKind::Picture;
    code.name = QStringLiteral("Pic_QrCode");
    code.field = QStringLiteral("QrCode");
    // Centres the picture: (180 - 70) / 2 = 55 on either side.
    code.x = (kWidth - 70) / 2;
    code.y = 4;
    code.width = 70;
    code.height = 70;
    detail.objects << code;
    return sheet;
}

ReportEngine CheckpointSheet::engine(const QString& title, const ChangeCheckpoint& checkpoint)
{
    QMap<QString, QString> texts {
        { QStringLiteral("Meo_Title"), QStringLiteral("单位名称：%1").arg(title) },
        { QStringLiteral("Meo_Date"), QStringLiteral("校验时间：%1").arg(checkpoint.at) },
        { QStringLiteral("Meo_Count"), QStringLiteral("记录条数：%1 条").arg(checkpoint.entries) },
        { QStringLiteral("Meo_RootCaption"), QStringLiteral("校验值：") },
        { QStringLiteral("Meo_Root"), rootLines(checkpoint.rootText()) },
        { QStringLiteral("Meo_Key"),
            QStringLiteral("签名密钥：%1").arg(ChangeCheckpoint::keyText(checkpoint.publicKey)) },
        { QStringLiteral("Meo_Note"), kNote },
    };
    // The column must bear the name that the picture object in layout has as its field.
    ReportData data({ QStringLiteral("QrCode") });
    data.appendRow({ png(qrCode(checkpoint.code())) });
    return ReportEngine(layout(), data, texts);
}

QImage CheckpointSheet::qrCode(const QString& text, int scale)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits the text. It returns null if
    // encoding fails, for example when the text is too long.
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return {};
    const int quiet = 4; // the white border readers need
    // scale is the number of pixels per module: a symbol 21 modules wide at scale 4 gives (21 + 8)
    // * 4 = 116 pixels.
    const int size = (code->width + 2 * quiet) * scale;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Each byte describes one module, row by row. Only its lowest bit means black; the
            // others carry information about the module's role and must be masked off.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
        }
    }
    // Ends painting before the image is handed out.
    painter.end();
    // The library allocated the symbol and leaves freeing it to the caller; the null return above
    // has nothing to free.
    QRcode_free(code);
    return image;
}
