#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;
struct ReportFont;
struct ReportObject;

// Draws one template object in device pixels, for printing and for the designer alike, so
// that the designer shows what the printer will print.
namespace ReportPainter {
QFont deviceFont(const ReportFont& font, double pixelsPerMm);
// rect is the object's box in device pixels; text is the text to show (already expanded);
// picture may be null.
void paintObject(QPainter& painter, const ReportObject& object, const QRectF& rect, double pixelsPerMm,
    const QString& text, const QImage& picture);
} // namespace ReportPainter
