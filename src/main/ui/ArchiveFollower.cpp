/*
 * Listens to the change notices and re-reads the main list and head count when the staff table
 * changed or the notices were resynced. A restored connection is only announced by a message and
 * triggers no re-read of its own.
 */
#include "main/ui/ArchiveFollower.h"

#include "base/ui/Messages.h"
#include "db/ChangeNotices.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/ui/TfrmMain.h"

#include <QScrollBar>
#include <QTableView>

ArchiveFollower::ArchiveFollower(ChangeNotices& notices, TfrmMain& window)
    : QObject(&window)
    , m_window(window)
{
    connect(&notices, &ChangeNotices::changed, this, [this](const QStringList& tables) {
        // The list shows the staff table only; its derived counts follow it.
        if (tables.contains(QStringLiteral("baseinfo")))
            reread();
    });
    connect(&notices, &ChangeNotices::resynced, this, &ArchiveFollower::reread);
    connect(&notices, &ChangeNotices::connectionRestored, this,
        [this](const QString& note) { Messages::information(&m_window, note); });
}

void ArchiveFollower::reread()
{
    QTableView* view = m_window.grid()->view();
    GridModel& model = m_window.model();
    const int scroll = view->verticalScrollBar()->value();
    const int horizontal = view->horizontalScrollBar()->value();
    const QModelIndex current = view->currentIndex();
    // The row is remembered by its key, since its position may shift when others add or delete
    // rows; -1 stands for no current row.
    const qint64 key = current.isValid() ? model.rowKey(current.row()) : -1;
    try {
        model.refresh();
        const int row = key >= 0 ? model.rowOfKey(key) : -1;
        if (row >= 0)
            view->setCurrentIndex(model.index(row, qMax(0, current.column())));
    } catch (const DbError&) {
        // Shown at the next command that reads; a background re-read does not interrupt the clerk.
    }
    m_window.updateHeadCount();
    // The scroll is restored last because setCurrentIndex() may move the view. In a list that has
    // become shorter, the bar limits the value to its new range.
    view->verticalScrollBar()->setValue(scroll);
    view->horizontalScrollBar()->setValue(horizontal);
}
