/*
 * Composes the footer line and lays out one sheet, with the image centred above and the footer in
 * a strip below. The image must arrive already turned, since page.rotation is not read here.
 */
#include "personnelfile/PagePrint.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace {

constexpr double kMarginMm = 10;
constexpr double kFooterMm = 8; // the strip at the foot of a sheet that holds the footer

} // namespace

namespace PagePrint {

QString footer(const QString& mark, const QString& person, const Material& material, const MaterialPage& page)
{
    return QStringLiteral("%1　%2　%3 第 %4 页").arg(mark, person, material.number()).arg(page.position);
}

void paintSheet(QPainter& painter, const QRectF& paper, double pixelsPerMm, const QImage& image, const QString& footer)
{
    const double margin = kMarginMm * pixelsPerMm;
    // On A4 the room is 190 by 279 mm, and a small image is enlarged to fill it.
    const QRectF room(paper.left() + margin, paper.top() + margin, paper.width() - 2 * margin,
        paper.height() - margin - kFooterMm * pixelsPerMm);
    QRectF target(QPointF(0, 0), QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio));
    target.moveCenter(room.center());
    painter.drawImage(target, image);

    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // At 300 dpi, about 11.8 pixels per mm, the letters are 33 pixels high; setPixelSize needs a
    // value above 0.
    font.setPixelSize(qMax(1, qRound(2.8 * pixelsPerMm)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF strip(paper.left() + margin, paper.bottom() - kFooterMm * pixelsPerMm, paper.width() - 2 * margin,
        (kFooterMm - 2) * pixelsPerMm);
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, footer);
}

} // namespace PagePrint
