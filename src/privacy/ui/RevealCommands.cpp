/*
 * Uncovers a masked grid cell once the operator has the right, has given a reason and the reveal
 * is recorded. The shortcut action runs revealCurrentCell, which builds one RevealRequest from the
 * cell and passes it to revealSensitiveValues. Only when that returns true is the cell added to
 * the RevealedValues shared with the window, so a failed record leaves the cell as it was.
 */
#include "privacy/ui/RevealCommands.h"

#include "access/ui/RequireRight.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/RevealedValues.h"
#include "privacy/SensitiveView.h"
#include "privacy/ui/CurrentView.h"
#include "privacy/ui/TfrmReveal.h"
#include "settings/AppContext.h"

#include <QAction>
#include <QTableView>

bool revealSensitiveValues(QWidget* parent, QList<RevealRequest> requests, const QString& what)
{
    if (!requireRight(parent, SensitiveView::kRight))
        return false;
    TfrmReveal dialog(what, parent);
    if (DialogRunner::run(dialog) != QDialog::Accepted)
        return false;
    for (RevealRequest& request : requests)
        request.reason = dialog.reason();
    try {
        // A refusal and a database error both end in false after their message, so a caller may
        // show the values only on true.
        SensitiveReveal::record(app().db(), currentSensitiveView(), requests);
    } catch (const RevealRefused& refused) {
        Messages::information(parent, refused.message());
        return false;
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
        return false;
    }
    return true;
}

namespace {

void revealCurrentCell(QWidget* window, DataGrid* grid, const GridReveal& setup, RevealedValues* revealed)
{
    GridModel* model = grid->model();
    const QModelIndex current = grid->view()->currentIndex();
    if (!current.isValid() || current.column() >= int(model->columns().size()))
        return;
    const int row = current.row();
    const GridColumn& column = model->columns()[size_t(current.column())];
    const qint64 key = model->rowKey(row);
    // A column without a mask and a cell already revealed get the same hint, so a second Ctrl+D on
    // a cell asks for no reason and writes no second record.
    if (!column.mask || revealed->contains(key, column.field)) {
        Messages::information(window, QStringLiteral("请先选中要显示的敏感信息所在的单元格！"));
        return;
    }
    auto [table, name] = SensitiveView::split(column.field, setup.defaultTable);
    RevealRequest request;
    request.table = table;
    request.column = name;
    // The grid's key is a row id of keyTable only. A column of another table gets 0, because the
    // key would point at an unrelated row there.
    request.rowId = table.compare(setup.keyTable, Qt::CaseInsensitive) == 0 ? key : 0;
    request.bid = model->value(row, setup.numberField).toString();
    const QString who = setup.nameField.isEmpty() ? request.bid : model->value(row, setup.nameField).toString();
    if (!revealSensitiveValues(window, { request }, who + QLatin1Char(' ') + column.caption))
        return;
    revealed->add(key, column.field);
    model->rowShownAgain(row);
}

} // namespace

void installGridReveal(QWidget* window, DataGrid* grid, GridReveal setup, RevealedValues* revealed)
{
    auto* action = new QAction(QStringLiteral("显示敏感信息"), grid);
    action->setObjectName(QStringLiteral("RevealAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(action);
    // The lambda copies setup but holds bare pointers, so revealed must outlive the action. With
    // window as context, the connection ends when window is destroyed.
    QObject::connect(action, &QAction::triggered, window,
        [window, grid, setup, revealed] { revealCurrentCell(window, grid, setup, revealed); });
}
