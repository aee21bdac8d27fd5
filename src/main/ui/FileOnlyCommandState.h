#pragma once

class QWidget;

// On an archive on a server the commands that work on the archive file (数据备份, 数据恢复,
// 数据压缩和修复, 数据初始化) are shown disabled, their reason as tooltip and status tip, so
// that no dialog or warning opens for work that cannot be done.
namespace FileOnlyCommandState {
void apply(QWidget* mainWindow);
} // namespace FileOnlyCommandState
