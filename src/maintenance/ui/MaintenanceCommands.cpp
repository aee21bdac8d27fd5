/*
 * Runs the maintenance and parameter commands for the menus, each as a function that takes the
 * parent window. Most only open a modal window that does its own work. Compaction and
 * initialisation have no window of their own: they ask for confirmation, call DatabaseMaintenance
 * on the open database and report the outcome here.
 */
#include "maintenance/ui/MaintenanceCommands.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/ui/Tfrmabout.h"
#include "maintenance/ui/Tfrmbackup.h"
#include "maintenance/ui/Tfrmdwmc.h"
#include "maintenance/ui/Tfrmqitacanshu.h"
#include "maintenance/ui/Tfrmrestore.h"
#include "settings/AppContext.h"

#include <QProgressDialog>

void openBackup(QWidget* parent)
{
    Tfrmbackup window(parent);
    DialogRunner::run(window);
}

RestoreOutcome openRestore(QWidget* parent)
{
    Tfrmrestore window(parent);
    DialogRunner::run(window);
    // The window is still alive after its modal run, so its result can be read from it once it has
    // closed.
    return window.restored() ? RestoreOutcome::ProgramMustEnd : RestoreOutcome::NotRestored;
}

void runCompaction(QWidget* parent)
{
    if (!Messages::question(parent, QStringLiteral("确实要压缩和修复数据库文件吗？")))
        return;
    try {
        // Ends with the try block, before either message below is shown.
        BusyCursor busy;
        DatabaseMaintenance::compact(app().db());
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
        return;
    }
    Messages::information(parent, QStringLiteral("数据库压缩和修复成功！"));
}

bool runInitialisation(QWidget* parent)
{
    if (!Messages::question(
            parent, QStringLiteral("数据库初始化后，将删除所有人员相关资料信息！\n\n但保留基本设置信息！是否确认？")))
        return false;
    // Declared outside the block so that it outlives the progress window and the busy cursor; both
    // are gone when the result is reported.
    std::optional<InitialisationFailure> failure;
    {
        const int tables = int(DatabaseMaintenance::emptiedTables().size());
        QProgressDialog progress(QStringLiteral("正在初始化数据，请稍候……"), QString(), 0, tables, parent);
        progress.setWindowTitle(QStringLiteral("数据初始化"));
        progress.setWindowModality(Qt::WindowModal);
        // Zero shows the window at once; by default Qt waits four seconds, and a short run would
        // show nothing.
        progress.setMinimumDuration(0);
        BusyCursor busy;
        failure = DatabaseMaintenance::initialise(
            app().db(), app().folder().defaultBackupFolder(), [&progress](int done) { progress.setValue(done); });
    }
    if (failure) {
        Messages::error(parent, failure->message, QStringLiteral("提示"));
        return false;
    }
    Messages::information(parent, QStringLiteral("数据初始化成功！"));
    return true;
}

void openOtherParameters(QWidget* parent)
{
    Tfrmqitacanshu window(parent);
    DialogRunner::run(window);
}

void openOrganisationInfo(QWidget* parent)
{
    Tfrmdwmc window(parent);
    DialogRunner::run(window);
}

void openAbout(QWidget* parent)
{
    Tfrmabout window(parent);
    DialogRunner::run(window);
}
