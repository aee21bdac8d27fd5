#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every print and export says who took it out of the archive, where and when, on the paper or
// in the workbook, and leaves an entry in the 个人信息处理记录.
namespace OutputRecords {
// The logged-in operator, this computer and the time now, as every page and workbook shows it.
QString currentMark();
// Makes every workbook written from now on carry the current mark (done once at start-up).
void markWorkbooks();
// Whether values of these columns (by name, of any classified table) leave masked.
bool masksColumns(const QStringList& columns);
// Writes the entry; false after showing why it could not be written.
bool record(QWidget* parent, const QString& what, int persons, bool masked, const QString& target);
} // namespace OutputRecords
