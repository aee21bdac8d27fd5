/*
 * Passes the reason to DbError, whose handlers therefore catch refusals too.
 */
#include "personnelfile/MaterialRefused.h"

MaterialRefused::MaterialRefused(const QString& message)
    : DbError(message)
{
}
