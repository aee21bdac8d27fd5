#include "main/ui/TfrmMain.h"

#include "app/AppContext.h"
#include "app/ui/Messages.h"
#include "maintenance/ExitBackup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace {
const QString kProductName = QStringLiteral("澄川人事档案管理系统");
}

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(QStringLiteral("澄川人事档案管理系统  V4.1"));
    QMenu* system = menuBar()->addMenu(QStringLiteral("系统管理(&S)"));
    QAction* exit = system->addAction(QStringLiteral("退出系统(&X)"));
    exit->setObjectName(QStringLiteral("ExitAction"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    statusBar();
    resize(1024, 700);
}

void TfrmMain::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!Messages::question(this, QStringLiteral("确定要退出 ") + kProductName + QStringLiteral(" 吗？"))) {
        event->ignore();
        return;
    }
    runExitBackup();
    event->accept();
    qApp->quit();
}

void TfrmMain::runExitBackup()
{
    if (!AppContext::exists())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExitBackupResult result = ExitBackup::run(app().db(), app().folder());
    QApplication::restoreOverrideCursor();
    if (result.wanted && !result.error.isEmpty())
        Messages::error(this, QStringLiteral("退出时自动备份数据失败，原有的备份文件保持不变。\n%1").arg(result.error));
}
