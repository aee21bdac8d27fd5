#pragma once

#include "grid/GridColumn.h"
#include "records/StaffFilter.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// A row of the resigned-staff archive: baseinfo id and employee number. Rows are deleted by
// id, since two resigned people (or a resigned and a current one) may share a number.
struct ArchiveRow {
    qint64 id = 0;
    QString bid;
};

namespace ResignedArchive {
// The archive's rows: resigned staff (sflz=1) meeting the filter, by id.
GridSource listing(const StaffFilter& filter = {});

// The first row, in the order given, that is no longer a resigned record.
std::optional<ArchiveRow> firstMissing(Database& db, const QList<ArchiveRow>& rows);
// Deletes the resigned records in one transaction. When any of them is gone, nothing is
// deleted and DbError is thrown. Sub-records and the resignation log are kept.
void remove(Database& db, const QList<ArchiveRow>& rows);
// "所选择编号为：… 的员工不存在，可能已被其它客户端删除！"
QString missingText(const QString& bid);
} // namespace ResignedArchive
