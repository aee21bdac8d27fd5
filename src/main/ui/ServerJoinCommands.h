#pragma once

class QWidget;

// 系统管理 / 连接服务器档案… and 改用本机档案文件: each switch takes effect by starting the
// program again, so that the login and every window meet the archive they will work on.
namespace ServerJoinCommands {
void joinServer(QWidget* parent);
void useLocalFile(QWidget* parent);
} // namespace ServerJoinCommands
