/*
 * Builds a text object at the band's left edge and leaves its text empty, to be set later through
 * its name.
 */
#include "report/SheetText.h"

ReportObject sheetText(const QString& name, double y, double width, double height, double size, bool bold)
{
    ReportObject object;
    object.name = name;
    object.x = 0;
    object.y = y;
    object.width = width;
    object.height = height;
    object.font.size = size;
    object.font.bold = bold;
    object.align = Qt::AlignLeft | Qt::AlignVCenter;
    return object;
}
