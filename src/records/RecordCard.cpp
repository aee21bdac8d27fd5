/*
 * Looks up the row id by number and passes the report a list of one id or none.
 */
#include "records/RecordCard.h"

#include "records/RecordStore.h"
#include "records/StaffReport.h"

ReportData RecordCard::rows(Database& db, const QString& number, const SensitiveView& view)
{
    QList<qint64> ids;
    if (std::optional<qint64> id = RecordStore::findCurrent(db, number))
        ids << *id;
    return StaffReport::rowsById(db, ids, view);
}
