/*
 * Exports a list to an Excel file in steps: collect the visible columns, ask for a path, write the
 * sheet, record the output and offer to open it. exportGrid() runs them in that order on a
 * DataGrid and stops at the first step that yields nothing. The pieces hand on a column list and a
 * path and share no state, so a window without a DataGrid can call chooseExportFile() and
 * writeListSheet() with columns of its own.
 */
#include "sheet/ui/ListExportCommands.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/ui/OutputRecords.h"
#include "settings/AppContext.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

namespace {

SheetCell::Kind sheetKind(GridValueKind kind)
{
    // Without a default, a compiler that checks enum switches can report a new GridValueKind; Text
    // leaves the switch for the return below.
    switch (kind) {
    case GridValueKind::Date:
        return SheetCell::Kind::Date;
    case GridValueKind::Number:
        return SheetCell::Kind::Number;
    case GridValueKind::Money:
        return SheetCell::Kind::Money;
    case GridValueKind::Text:
        break;
    }
    return SheetCell::Kind::Text;
}

} // namespace

QList<ListSheet::Column> visibleGridColumns(DataGrid* grid)
{
    QList<ListSheet::Column> columns;
    QHeaderView* header = grid->view()->horizontalHeader();
    const auto& defined = grid->model()->columns();
    // Walks on-screen positions, not model columns: with model column 2 dragged to the front,
    // visual 0 gives logical 2, which is appended first.
    for (int visual = 0; visual < header->count(); ++visual) {
        int logical = header->logicalIndex(visual);
        // Sections beyond the defined columns are dropped too, so writeListSheet() can index the
        // same grid's columns() with the modelColumn values.
        if (logical < 0 || logical >= int(defined.size()) || header->isSectionHidden(logical))
            continue;
        const GridColumn& column = defined[logical];
        columns.append({ logical, column.caption, header->sectionSize(logical), sheetKind(column.kind) });
    }
    return columns;
}

std::optional<QString> chooseExportFile(QWidget* parent, const QString& fileName)
{
    QString folder = app().folder().excelFolder();
    QDir().mkpath(folder);
    QFileDialog dialog(parent, QStringLiteral("导出Excel文件"),
        QDir(folder).filePath(fileName + QStringLiteral(".xlsx")), QStringLiteral("Excel files (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

bool writeListSheet(
    QWidget* parent, QAbstractItemModel& model, const QList<ListSheet::Column>& columns, const QString& path, int role)
{
    QString error;
    bool written;
    {
        // The inner block ends the busy cursor's lifetime before a message box waits for the user.
        BusyCursor busy;
        written = ListSheet::write(model, columns, path, &error, {}, role);
    }
    if (!written) {
        Messages::error(parent, error);
        return false;
    }
    QStringList names;
    // For another kind of model or another role, names stays empty.
    if (auto* grid = qobject_cast<GridModel*>(&model); grid && role == GridModel::OutputValueRole) {
        for (const ListSheet::Column& column : columns) {
            const QString field = grid->columns()[size_t(column.modelColumn)].field;
            // Drops a prefix up to the first dot: "a.Name" gives "Name". Without a dot indexOf()
            // is -1, so mid(0) keeps the whole text.
            names << field.mid(field.indexOf(QLatin1Char('.')) + 1);
        }
    }
    OutputRecords::record(parent, QStringLiteral("导出Excel：") + (parent ? parent->windowTitle() : QString()),
        model.rowCount(), OutputRecords::masksColumns(names), path);
    if (Messages::question(parent, QStringLiteral("数据导出成功！现在要打开查看吗？")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

void exportGrid(QWidget* parent, DataGrid* grid, const ListExportRequest& request)
{
    GridModel* model = grid->model();
    if (model->rowCount() == 0) {
        Messages::information(parent, request.emptyText);
        return;
    }
    if (!request.question.isEmpty() && !Messages::question(parent, request.question))
        return;
    QList<ListSheet::Column> columns = visibleGridColumns(grid);
    if (columns.isEmpty()) {
        Messages::warning(parent, QStringLiteral("表格内没有要导出的字段！"));
        return;
    }
    std::optional<QString> path = chooseExportFile(parent, request.fileName);
    if (!path)
        return;
    // Reading the remaining pages moves no row: the current row stays where it was.
    int current = grid->currentRow();
    // Sensitive values as the operator may take them out: masked unless he holds the right.
    writeListSheet(parent, *model, columns, *path, GridModel::OutputValueRole);
    // Runs after a failed write as well; a negative index or one past the last row selects
    // nothing.
    if (current >= 0 && current < model->rowCount())
        grid->selectRow(current);
}
