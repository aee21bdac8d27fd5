#pragma once

#include "sheet/ListSheet.h"

#include <QString>
#include <Qt>
#include <optional>

class DataGrid;
class QWidget;

// The "导出Excel" command of every list window, and its pieces for windows that show their
// rows in something other than a DataGrid.
struct ListExportRequest {
    QString question; // asked first (Yes/No); empty: no question
    QString fileName; // proposed file name without extension
    QString emptyText = QStringLiteral("表格内没有要导出的数据！");
};

// The whole command on a DataGrid: an empty list gives request.emptyText; the question; the
// save dialog in the Excel folder; "表格内没有要导出的字段！" when no column is visible; the
// rows as listed (current sort order) and the visible columns in their on-screen order with
// their titles and widths; then "数据导出成功！现在要打开查看吗？". Errors are shown.
void exportGrid(QWidget* parent, DataGrid* grid, const ListExportRequest& request);

// The visible columns of a grid in on-screen order, with their titles (without sort marks),
// current widths and kinds.
QList<ListSheet::Column> visibleGridColumns(DataGrid* grid);

// The save dialog "导出Excel文件" starting in the program's Excel folder (made when missing)
// with the proposed name; the chosen path, or nothing when cancelled.
std::optional<QString> chooseExportFile(QWidget* parent, const QString& fileName);

// Writes the sheet with the busy cursor; on success offers to open the file with the
// desktop's program for it, on failure shows the error. True when the file was written.
// role: the model's role that gives the values written.
bool writeListSheet(QWidget* parent, QAbstractItemModel& model, const QList<ListSheet::Column>& columns,
    const QString& path, int role = Qt::EditRole);
