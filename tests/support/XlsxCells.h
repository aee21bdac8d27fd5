#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads back what a test wrote to an .xlsx file: the text cells of the first sheet, row by row.
namespace XlsxCells {
// One part of the package (for example "xl/styles.xml"); empty when missing.
QByteArray part(const QString& file, const char* name);
// The first sheet's cells as text; a missing cell is an empty text.
QList<QStringList> rows(const QString& file);
} // namespace XlsxCells
