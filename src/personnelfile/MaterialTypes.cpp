#include "personnelfile/MaterialTypes.h"

QString Material::number() const
{
    return classCode + QLatin1Char('-') + QString::number(copy);
}
