#pragma once

#include "personnelfile/MaterialTypes.h"

#include <QList>
#include <QString>

class QPainter;
class QImage;
class QRectF;

// Pages of the personnel file on paper (a printer, or the person's PDF): each image as large
// as the sheet allows, turned as recorded, with a line at its foot saying whose page it is and
// who printed it when.
namespace PagePrint {
// "操作员：… 输出时间：…　编号 … 姓名　4-1-2 第 3 页"
QString footer(const QString& mark, const QString& person, const Material& material, const MaterialPage& page);

// One sheet on the painter's current page; the paper is `paper` in device pixels.
void paintSheet(QPainter& painter, const QRectF& paper, double pixelsPerMm, const QImage& image, const QString& footer);
} // namespace PagePrint
