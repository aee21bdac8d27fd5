#include "app/ui/StartUp.h"
#include "maintenance/ArchiveRekey.h"

#include "access/ui/Tfrmlogin.h"
#include "app/ServerPasswordOpen.h"
#include "app/SingleInstance.h"
#include "app/ui/StartFolder.h"
#include "app/ui/TfrmServerPassword.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "base/ui/ProgramIcon.h"
#include "db/ChangeNotices.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/OperatorLogins.h"
#include "db/ServerConnectFailed.h"
#include "db/ServerPasswordNeeded.h"
#include "main/ui/ArchiveFollower.h"
#include "main/ui/TfrmMain.h"
#include "main/ui/TfrmServerJoin.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/ui/TfrmFileKey.h"
#include "privacy/ui/OutputRecords.h"
#include "settings/AppContext.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "settings/DataFolderSafety.h"
#include "settings/InstalledLayout.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

QString failureText(const std::exception& error)
{
    if (auto* db = dynamic_cast<const DbError*>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

// The archive did not open because this computer does not hold its key (a program folder
// copied from another computer, whose keyring kept the key): the administrator types it from
// the recovery sheet, and it is kept here from then on. True when a key was taken.
bool takeKeyFromSheet(const ProgramFolder& folder)
{
    const QString file = folder.databaseFile();
    ArchiveKeyStore store(folder.settingsFile());
    ArchiveKeys keys;
    try {
        keys = store.read();
        if (ArchiveRekey::opensWith(file, keys.current)
            || (!keys.pending.isEmpty() && ArchiveRekey::opensWith(file, keys.pending)))
            return false; // the key is here: the fault is another
    } catch (const std::exception&) {
    }
    if (!DatabaseRestore::mayBeEncrypted(file)
        || !Messages::question(
            nullptr, QStringLiteral("这台电脑上没有本档案的密钥，或者密钥不对。要输入密钥恢复单上的密钥吗？")))
        return false;
    TfrmFileKey window(QStringLiteral("请输入本档案的密钥恢复单上的密钥（空格可以省略）："));
    if (DialogRunner::run(window) != QDialog::Accepted)
        return false;
    for (const QString& key : ArchiveKey::candidates(window.typedKey())) {
        if (!ArchiveRekey::opensWith(file, key))
            continue;
        keys.former = keys.all();
        keys.former.removeAll(key);
        keys.current = key;
        keys.pending.clear();
        try {
            store.write(keys);
        } catch (const std::exception& error) {
            Messages::error(nullptr, failureText(error));
            return false;
        }
        return true;
    }
    Messages::error(nullptr, QStringLiteral("密钥不对，档案无法打开。"));
    return false;
}

// The server wants a password the user's password file does not give: asked for in a window
// (again when refused). Empty when the clerk closes the window: the start ends.
std::optional<QString> askServerPassword(const ProgramFolder& folder, const ServerPasswordNeeded& needed)
{
    ServerAddress server;
    try {
        server = AppSettings::load(folder.settingsFile()).server;
    } catch (const std::exception&) {
    }
    TfrmServerPassword window(server.host, server.user);
    if (needed.typedPasswordRefused())
        window.showRefused();
    if (DialogRunner::run(window) != QDialog::Accepted)
        return std::nullopt;
    return window.typedPassword();
}

// An archive whose operators sign in to the server as themselves opens at the login window:
// the server checks his name and password, and the program works as his role from then on.
// Empty when he cancels or his tries run out.
std::unique_ptr<AppContext> signInToServer(const ProgramFolder& folder)
{
    std::unique_ptr<AppContext> context;
    Tfrmlogin window([&](const QString& name, const QString& password) {
        try {
            context = openAsOperator(folder, name, password);
            return true;
        } catch (const ServerPasswordNeeded&) {
            return false;
        } catch (const ServerConnectFailed& failed) {
            if (failed.reason() != ServerConnectFailed::Reason::NoAccount)
                throw;
            return false;
        }
    });
    if (DialogRunner::run(window) != QDialog::Accepted || !context)
        return nullptr;
    context->session().CurrentOperator = window.operatorName();
    context->session().SignedInAtStart = true;
    return context;
}

} // namespace

std::unique_ptr<AppContext> openProgramDatabase(const ProgramFolder& folder)
{
    // An archive on a server has no file here and no key of this computer's.
    bool onServer = false;
    bool operatorSignIn = false;
    try {
        const ServerAddress server = AppSettings::load(folder.settingsFile()).server;
        onServer = server.isSet();
        operatorSignIn = onServer && server.operatorSignIn;
    } catch (const std::exception& error) {
        // A mistyped setting is named, never passed over for the local file.
        Messages::error(nullptr, failureText(error));
        return nullptr;
    }
    if (!onServer && !QFileInfo::exists(folder.databaseFile())) {
        Messages::error(nullptr, QStringLiteral("没有找到数据库文件“persondata.mdb”，重新安装软件可能会解决问题。"));
        return nullptr;
    }
    QString password; // typed at start, for the server's connection only
    for (bool first = true;; first = false) {
        try {
            DataFolderSafety::restrictArchiveFiles(folder);
            std::unique_ptr<AppContext> context
                = operatorSignIn ? signInToServer(folder) : openWithServerPassword(folder, password);
            if (!context)
                return nullptr;
            // The owner's rights pass every operator's: the program never works with them.
            OperatorLogins::refuseArchiveOwner(context->db());
            DataFolderSafety::restrictBackups(folder.defaultBackupFolder());
            DataFolderSafety::restrictBackups(BackupFolder::shown(context->db(), folder));
            return context;
        } catch (const ServerPasswordNeeded& needed) {
            std::optional<QString> typed = askServerPassword(folder, needed);
            if (!typed)
                return nullptr;
            password = *typed;
            continue;
        } catch (const ServerConnectFailed& failed) {
            // A server that is down now may be up in a minute: the clerk need not start again.
            if (failed.reason() == ServerConnectFailed::Reason::Unreachable) {
                if (Messages::retryOrQuit(nullptr, failed.message(), QStringLiteral("连接数据库服务器")))
                    continue;
                return nullptr;
            }
            Messages::error(nullptr, failed.message());
        } catch (const std::exception& error) {
            Messages::error(nullptr, failureText(error));
        }
        if (!first || onServer || !takeKeyFromSheet(folder))
            break;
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

bool isFirstStart()
{
    const QString beside = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("chengchuan.ini"));
    return !QFileInfo::exists(beside) && !QFileInfo::exists(InstalledLayout::userDataFolder());
}

void offerServerArchive(const ProgramFolder& folder)
{
    if (!Messages::question(nullptr,
            QStringLiteral("这是本程序在这台电脑上的第一次启动，已经为您建好了本机的档案文件。\n\n"
                           "单位里几台电脑共用一套档案时，要连接数据库服务器上的档案（需要系统管理员给的连接文件"
                           "和程序账号的口令）。现在连接服务器档案吗？\n\n"
                           "选“否”使用本机的档案文件；以后也可以在 系统管理 / 连接服务器档案… 中连接。"),
            QStringLiteral("欢迎使用")))
        return;
    TfrmServerJoin window(folder.path());
    DialogRunner::run(window);
}

int runProgram(QApplication& application)
{
    SingleInstance instance(SingleInstance::keyFor(QApplication::applicationFilePath()));
    if (!takeSingleInstance(instance))
        return instance.errorString().isEmpty() ? 0 : 1;
    application.setApplicationDisplayName(QString());
    application.setApplicationName(QStringLiteral("澄川人事档案管理系统 V4.1"));

    ProgramIcon::install(application);
    const bool firstStart = isFirstStart();
    std::optional<ProgramFolder> folder = programFolderForThisRun();
    if (!folder)
        return 1;
    if (firstStart)
        offerServerArchive(*folder);
    std::unique_ptr<AppContext> context = openProgramDatabase(*folder);
    if (!context)
        return 1;
    AppContext::setInstance(context.get());
    OutputRecords::markWorkbooks();

    // On a shared archive the windows follow what the other clerks change.
    ChangeNotices notices(context->db());
    ChangeNotices::setProgram(&notices);
    TfrmMain mainWindow;
    new ArchiveFollower(notices, mainWindow);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &mainWindow, &TfrmMain::bringToFront);
    mainWindow.showMaximized();
    int code = application.exec();
    ChangeNotices::setProgram(nullptr);
    AppContext::setInstance(nullptr);
    return code;
}
