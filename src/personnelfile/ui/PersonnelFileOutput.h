#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The output commands of the file window, each under the right 档案材料输出: the 目录 in the
// print preview, its template in the designer, and the whole file as one PDF.
namespace PersonnelFileOutput {
void printCatalogue(QWidget* parent, const QString& bid);
void designCatalogue(QWidget* parent);
void exportPdf(QWidget* parent, const QString& bid);
// The material's pages, or the one page (pageId not 0), in the print preview.
void printPages(QWidget* parent, qint64 materialId, qint64 pageId);
} // namespace PersonnelFileOutput
