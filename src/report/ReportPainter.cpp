/*
 * Draws a single template object as text, line, frame or picture into a rectangle given in device
 * pixels. paintObject chooses by kind; a text first gets its font from fittingText and is drawn
 * inside a clip, then its border rules follow. Font sizes, line widths and padding are all scaled
 * by pixelsPerMm, which keeps their proportions alike on screen and paper.
 */
#include "report/ReportPainter.h"

#include "report/ReportTemplate.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace {

constexpr double kPaddingMm = 0.6;
constexpr double kSmallestShrunkFont = 5.0;

// Never thinner than one pixel: 0.2 mm at 3.78 pixels per mm would be 0.76 and is drawn as 1.
// Square caps reach half a line width past the ends, so sides drawn one by one still close at the
// corners.
QPen rulePen(const ReportObject& object, double pixelsPerMm)
{
    QPen pen(Qt::black, qMax(1.0, object.lineWidth * pixelsPerMm));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintRules(QPainter& painter, const ReportObject& object, const QRectF& rect, double pixelsPerMm)
{
    if (object.frame == FrameNone)
        return;
    painter.setPen(rulePen(object, pixelsPerMm));
    // The sides are separate bits, so each one is tested and any combination can be drawn.
    if (object.frame & FrameLeft)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (object.frame & FrameTop)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (object.frame & FrameRight)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (object.frame & FrameBottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

int textFlags(const ReportObject& object)
{
    int flags = int(object.align);
    if (object.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

struct Fitted {
    QFont font;
    int flags;
};

// The font that lets the text fit its box: the object's own, or smaller when it may shrink.
// A short value is kept on one line while a font of at least three quarters of the size
// fits; only a longer text is wrapped and shrunk further.
Fitted fittingText(const ReportObject& object, const QRectF& box, double pixelsPerMm, const QString& text)
{
    int flags = textFlags(object);
    QFont font = ReportPainter::deviceFont(object.font, pixelsPerMm);
    if (!object.shrinkToFit || text.isEmpty())
        return { font, flags };
    auto fits = [&box, &text](const QFont& candidate, int candidateFlags) {
        QRectF needed = QFontMetricsF(candidate).boundingRect(box, candidateFlags, text);
        // Half a pixel of tolerance keeps rounding in the font metrics from shrinking a text that
        // fits.
        return needed.height() <= box.height() + 0.5 && needed.width() <= box.width() + 0.5;
    };
    // The flags are returned together with the font, so drawText uses the same wrapping that was
    // measured.
    int oneLine = flags & ~Qt::TextWordWrap;
    if (!text.contains(QLatin1Char('\n'))) {
        // A 12-point font is tried at 12, 11.5 and so on down to 9. If none fits on one line, the
        // search below starts again at 12 with the object's own wrapping. Text with line breaks
        // skips this step.
        for (ReportFont smaller = object.font; smaller.size >= object.font.size * 0.75; smaller.size -= 0.5) {
            QFont candidate = ReportPainter::deviceFont(smaller, pixelsPerMm);
            if (fits(candidate, oneLine))
                return { candidate, oneLine };
        }
    }
    ReportFont smaller = object.font;
    // Stops at 5 points or just under; text still too large is then cut by the clip in paintText.
    while (smaller.size > kSmallestShrunkFont && !fits(font, flags)) {
        smaller.size -= 0.5;
        font = ReportPainter::deviceFont(smaller, pixelsPerMm);
    }
    return { font, flags };
}

void paintText(
    QPainter& painter, const ReportObject& object, const QRectF& rect, double pixelsPerMm, const QString& text)
{
    double padding = kPaddingMm * pixelsPerMm;
    QRectF box = rect.adjusted(padding, padding / 3, -padding, -padding / 3);
    // A rectangle smaller than its padding leaves no valid box: the text is dropped but the rules
    // are still drawn.
    if (!text.isEmpty() && box.isValid()) {
        painter.save();
        painter.setClipRect(rect);
        Fitted fitted = fittingText(object, box, pixelsPerMm, text);
        painter.setFont(fitted.font);
        painter.setPen(Qt::black);
        painter.drawText(box, fitted.flags, text);
        // Lifts the clip before the rules are drawn; it would cut off the half of each line that
        // lies outside the rectangle.
        painter.restore();
    }
    paintRules(painter, object, rect, pixelsPerMm);
}

void paintPicture(QPainter& painter, const QRectF& rect, const QImage& picture)
{
    if (picture.isNull() || rect.isEmpty())
        return;
    // Fits the whole picture without distortion, enlarging small ones too: 300 by 400 in a square
    // of 100 becomes 75 by 100, centred.
    QSizeF size = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(rect.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

} // namespace

namespace ReportPainter {

QFont deviceFont(const ReportFont& font, double pixelsPerMm)
{
    QFont result(font.family);
    // Points become millimetres (1/72 inch each) and then pixels: 12 points are 4.23 mm, or 16
    // pixels at 96 dots per inch and 100 at 600. Qt accepts only pixel sizes above 0, hence the
    // minimum of 1.
    result.setPixelSize(qMax(1, qRound(font.size * 25.4 / 72.0 * pixelsPerMm)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStyleStrategy(QFont::PreferAntialias);
    return result;
}

void paintObject(QPainter& painter, const ReportObject& object, const QRectF& rect, double pixelsPerMm,
    const QString& text, const QImage& picture)
{
    switch (object.kind) {
    case ObjectKind::Text:
        paintText(painter, object, rect, pixelsPerMm, text);
        break;
    case ObjectKind::Line:
        painter.setPen(rulePen(object, pixelsPerMm));
        // Runs along the diagonal of the rectangle, so zero height gives a horizontal line and
        // zero width a vertical one.
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case ObjectKind::Frame:
        painter.setPen(rulePen(object, pixelsPerMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        break;
    case ObjectKind::Picture:
        paintPicture(painter, rect, picture);
        break;
    }
}

} // namespace ReportPainter
