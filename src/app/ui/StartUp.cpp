#include "app/ui/StartUp.h"

#include "app/AppContext.h"
#include "app/DataFolderSafety.h"
#include "app/SingleInstance.h"
#include "app/ui/Messages.h"
#include "app/ui/ProgramIcon.h"
#include "app/ui/StartFolder.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/ui/TfrmMain.h"
#include "maintenance/BackupFolder.h"

#include <QApplication>
#include <QFileInfo>

std::unique_ptr<AppContext> openProgramDatabase(const ProgramFolder& folder)
{
    if (!QFileInfo::exists(folder.databaseFile())) {
        Messages::error(nullptr, QStringLiteral("没有找到数据库文件“persondata.mdb”，重新安装软件可能会解决问题。"));
        return nullptr;
    }
    try {
        DataFolderSafety::restrictArchiveFiles(folder);
        std::unique_ptr<AppContext> context = AppContext::open(folder);
        DataFolderSafety::restrictBackups(folder.defaultBackupFolder());
        DataFolderSafety::restrictBackups(BackupFolder::shown(context->db(), folder));
        return context;
    } catch (const DbError& error) {
        Messages::error(nullptr, error.message());
    } catch (const std::exception& error) {
        Messages::error(nullptr, QString::fromUtf8(error.what()));
    }
    return nullptr;
}

bool takeSingleInstance(SingleInstance& instance)
{
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        return true;
    case SingleInstance::Claim::Second:
        return false;
    case SingleInstance::Claim::Failed:
        Messages::error(nullptr, instance.errorString());
        return false;
    }
    return false;
}

int runProgram(QApplication& application)
{
    SingleInstance instance(SingleInstance::keyFor(QApplication::applicationFilePath()));
    if (!takeSingleInstance(instance))
        return instance.errorString().isEmpty() ? 0 : 1;
    application.setApplicationDisplayName(QString());
    application.setApplicationName(QStringLiteral("澄川人事档案管理系统 V4.1"));

    ProgramIcon::install(application);
    std::optional<ProgramFolder> folder = programFolderForThisRun();
    if (!folder)
        return 1;
    std::unique_ptr<AppContext> context = openProgramDatabase(*folder);
    if (!context)
        return 1;
    AppContext::setInstance(context.get());

    TfrmMain mainWindow;
    QObject::connect(&instance, &SingleInstance::raiseRequested, &mainWindow, &TfrmMain::bringToFront);
    mainWindow.showMaximized();
    int code = application.exec();
    AppContext::setInstance(nullptr);
    return code;
}
