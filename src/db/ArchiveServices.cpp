/*
 * Turns a non-empty refusal text into a DbError carrying that text.
 */
#include "db/ArchiveServices.h"

#include "db/DbError.h"

void ArchiveServices::requireFileCommand(FileCommand command)
{
    const QString refusal = fileCommandRefusal(command);
    if (!refusal.isEmpty())
        throw DbError(refusal);
}
