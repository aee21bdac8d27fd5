#include "access/ui/AccessCommands.h"

#include "access/ui/TfrmOprator.h"
#include "access/ui/Tfrmlikai.h"
#include "access/ui/Tfrmlogin.h"
#include "access/ui/Tfrmpasswordmodify.h"
#include "access/ui/Tfrmquanxian.h"
#include "access/ui/Tfrmrelogin.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/ConnectedClerks.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace {

// The backup and export folders beside the program; a failure is reported, not fatal.
void createWorkFolders(QWidget* parent)
{
    const ProgramFolder& folder = app().folder();
    for (const QString& path : { folder.defaultBackupFolder(), folder.excelFolder() }) {
        if (!QDir().mkpath(path))
            Messages::error(parent, QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace

LoginOutcome runLogin(QWidget* parent)
{
    createWorkFolders(parent);
    Session& session = app().session();
    if (session.SignedInAtStart) {
        session.SignedInAtStart = false;
        session.LoginOK = true;
        try {
            ConnectedClerks::announce(app().db(), session.CurrentOperator);
        } catch (const DbError&) {
            // Only the list of connected clerks misses the name; the login stands.
        }
        return LoginOutcome::LoggedIn;
    }
    Tfrmlogin dialog(parent);
    DialogRunner::run(dialog);
    return dialog.outcome();
}

LoginOutcome runLockScreen(QWidget* mainWindow)
{
    // Every window of the program goes, not only the main one: a modeless window (the birthday
    // list) would otherwise stay on the screen with its data while the program is locked.
    QList<QPointer<QWidget>> hidden;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != mainWindow && window->isVisible()) {
            hidden << window;
            window->hide();
        }
    }
    if (mainWindow)
        mainWindow->hide();
    app().session().LoginOK = false;
    Tfrmlikai dialog;
    DialogRunner::run(dialog);
    if (!dialog.unlocked())
        return LoginOutcome::Cancelled;
    if (mainWindow)
        mainWindow->show();
    for (const QPointer<QWidget>& window : hidden) {
        if (window)
            window->show();
    }
    return LoginOutcome::LoggedIn;
}

LoginOutcome runRelogin(QWidget* parent)
{
    Tfrmrelogin dialog(parent);
    DialogRunner::run(dialog);
    return dialog.outcome();
}

void openPasswordChange(QWidget* parent)
{
    Tfrmpasswordmodify dialog(parent);
    DialogRunner::run(dialog);
}

void openOperators(QWidget* parent)
{
    TfrmOprator dialog(parent);
    DialogRunner::run(dialog);
}

void openRights(QWidget* parent)
{
    Tfrmquanxian dialog(parent);
    DialogRunner::run(dialog);
}
