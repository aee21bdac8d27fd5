#include "Figure.h"

FigureResult measureGrid(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the main grid model has not landed"));
}

FigureResult measureDepartmentFilter(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the main grid model has not landed"));
}

FigureResult measureNameSearch(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the record search has not landed"));
}

FigureResult measureGridMemory(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the main grid model has not landed"));
}
