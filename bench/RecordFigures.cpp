#include "Figure.h"

FigureResult measureRenumber(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("renumbering in record editing has not landed"));
}

FigureResult measureStatistics(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the statistics have not landed"));
}
