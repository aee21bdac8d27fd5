/*
 * Moves the program between a server archive and the local file. Both commands return without
 * restarting when the user declines or, for the way back, when no server is set or leaving it
 * fails.
 */
#include "main/ui/ServerJoinCommands.h"

#include "base/ProgramRestart.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "main/ServerJoin.h"
#include "main/ui/TfrmServerJoin.h"
#include "settings/AppContext.h"

#include <QCoreApplication>

namespace ServerJoinCommands {

void joinServer(QWidget* parent)
{
    TfrmServerJoin window(app().folder().path(), parent);
    if (DialogRunner::run(window) != QDialog::Accepted)
        return;
    Messages::information(parent, QStringLiteral("已改用服务器档案。程序现在重新启动，请在服务器档案上登录。"));
    restartProgram();
}

void useLocalFile(QWidget* parent)
{
    if (!app().settings().server.isSet()) {
        Messages::information(parent, QStringLiteral("这台电脑正在使用本机的档案文件。"));
        return;
    }
    if (!Messages::question(parent,
            QStringLiteral("要改用本机的档案文件“%1”吗？服务器上的档案保持不变，以后可以再连接。程序将重新启动。")
                .arg(app().folder().databaseFile())))
        return;
    // Leaving the server has to succeed before the restart below; on an exception the message is
    // shown and the program keeps running as it was.
    try {
        ServerJoin::leave(app().folder());
    } catch (const std::exception& error) {
        Messages::error(parent, QString::fromUtf8(error.what()));
        return;
    }
    restartProgram();
}

} // namespace ServerJoinCommands
