#pragma once

#include "report/ReportData.h"

#include <QList>
#include <QMap>
#include <QString>

class QWidget;

// Report printing and template design for every window. templateFile is a file name in the
// program's report folder ("ldht.rmf"); an absolute path is used as it is.

// Shows "找不到报表文件“X”，重新安装软件可能会解决问题。" (caption "报表文件丢失",
// warning icon) and returns false when the template is missing.
bool checkReportTemplate(QWidget* parent, const QString& templateFile);

// Loads the template, sets the named text objects it has (others are skipped), lays the
// rows out in two passes and shows the print preview (print, PDF, zoom, page setup), with
// the busy cursor while the pages are prepared. A missing template gives the message above;
// an unreadable one its error.
void showReportPreview(QWidget* parent, const QString& templateFile, const ReportData& data,
    const QMap<QString, QString>& namedTexts = {});

// Opens the template in the report designer; a missing template gives the message above.
void openReportDesigner(QWidget* parent, const QString& templateFile);

// A window's "报表设计" command in the usual order: the template must exist, then the
// operator needs designRight (else "对不起，您没有这个权限！"), then the designer opens.
void designReport(QWidget* parent, const QString& templateFile, const QString& designRight);

// Printing the personnel records of a staff grid through baseinfo.rmf, with the captions in
// force and the organisation's name.
struct StaffPrintOptions {
    QString emptyText = QStringLiteral("表格内没有可打印的人员数据！");
    QString right = QStringLiteral("printinfo"); // checked after the template test; empty: none
    QString sheetTitle; // text of the object Memo6; empty leaves it
};

// Every row the grid shows; shownRowIds are the baseinfo ids in the grid's current order.
void printAllStaff(QWidget* parent, const QList<qint64>& shownRowIds, const StaffPrintOptions& options = {});
// The rows the user selected explicitly, in selection order, through basetemp. A grid with
// rows but no explicit selection gives "请在表格内选择要打印的行！".
void printSelectedStaff(
    QWidget* parent, int shownRowCount, const QList<qint64>& selectedRowIds, const StaffPrintOptions& options = {});
