#pragma once

#include "db/DatabaseSource.h"
#include "report/ReportData.h"

#include <QList>
#include <QMap>
#include <QString>

class Database;
class SensitiveView;

// The data behind the personnel card template (baseinfo.rmf): the caption texts its
// Meo_ objects carry, the organisation's name, and the rows to print.
namespace StaffReport {
inline const QString kTemplate = QStringLiteral("baseinfo.rmf");

// A field's caption in force: the default when the custom name is switched off (sg=1),
// the custom name otherwise; the column itself when zdsz has no row for it.
QString caption(Database& db, const QString& column);
// Meo_ object -> caption for every mapped field, and Meo_Title -> the organisation's name.
QMap<QString, QString> namedTexts(Database& db);
// The baseinfo rows with these row ids, in the order given; the photograph is read only
// when its page is painted, through the connection in force then (none shown when the
// read fails: a paint cannot stop for a message). Sensitive values are masked as the view
// says for prints.
ReportData rowsById(const DatabaseSource& connection, const QList<qint64>& rowIds, const SensitiveView& view);
ReportData rowsById(Database& db, const QList<qint64>& rowIds, const SensitiveView& view);
// The rows of a print of selected rows: basetemp is emptied, the rows with these ids are copied
// into it in the order given, and exactly the rows this copy wrote are read back, masked as the
// view says for prints, all in one transaction. On a server several clerks share basetemp; a
// row another clerk's print wrote never reaches this one. basetemp then holds the selection
// until the next print. Throws DbError and leaves basetemp as it was.
ReportData printSelection(Database& db, const QList<qint64>& rowIds, const SensitiveView& view);
} // namespace StaffReport
