/*
 * Opens the registration and editing windows and runs the recalculation of years of service. The
 * windows live on the stack and are finished when the functions return, so results such as
 * savedAny are read straight after the run.
 */
#include "records/ui/RecordCommands.h"

#include "base/Clock.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "records/RecordStore.h"
#include "records/Seniority.h"
#include "records/ui/TfrmBaseAdd.h"
#include "records/ui/TfrmBaseedit.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QProgressDialog>

void openRegistration(QWidget* parent, std::function<void()> recordAdded)
{
    TfrmBaseAdd window(std::move(recordAdded), parent);
    DialogRunner::run(window);
}

bool openEditing(QWidget* parent, const QList<qint64>& rowIdsInListOrder, int currentIndex)
{
    if (rowIdsInListOrder.isEmpty())
        return false;
    TfrmBaseedit window(rowIdsInListOrder, currentIndex, parent);
    DialogRunner::run(window);
    return window.savedAny();
}

bool openEditing(QWidget* parent, const QStringList& numbersInListOrder, int currentIndex)
{
    QList<qint64> ids;
    // Position within ids, not within the given numbers. With three numbers, the second not found
    // and currentIndex 2, the third lands at 1. If the current number itself is not found, the
    // first record opens.
    int current = 0;
    for (int i = 0; i < numbersInListOrder.size(); ++i) {
        std::optional<qint64> id = RecordStore::findCurrent(app().db(), numbersInListOrder[i]);
        if (!id)
            continue;
        if (i == currentIndex)
            current = int(ids.size());
        ids << *id;
    }
    return openEditing(parent, ids, current);
}

bool recalculateYearsOfService(QWidget* parent)
{
    if (!Messages::question(parent, QStringLiteral("确实要重新计算人员的工龄吗？")))
        return false;
    // The null button text leaves out the cancel button, and the range 0 to 0 shows a busy bar
    // until the first callback brings the total.
    QProgressDialog progress(QStringLiteral("正在重新计算工龄……"), QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("SeniorityProgress"));
    progress.setWindowTitle(QStringLiteral("重新计算工龄"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Seniority::recalculateAll(app().db(), Clock::today(), [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
        });
    } catch (const DbError& error) {
        // The wait cursor and the progress window go first, so that neither lingers behind the
        // message; the success path does the same.
        QApplication::restoreOverrideCursor();
        progress.reset();
        Messages::error(parent, error.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    progress.reset();
    Messages::information(parent, QStringLiteral("已重新计算了各人员的工龄！"));
    return true;
}
