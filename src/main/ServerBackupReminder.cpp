/*
 * Turns the server's backup record into two texts, a line for the status bar and a start-up
 * warning. Both give nothing without a record, and both treat an invalid lastGood as no backup
 * having succeeded yet.
 */
#include "main/ServerBackupReminder.h"

namespace {

QString shown(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

QString ServerBackupReminder::statusLine(const std::optional<ServerBackups>& backups)
{
    if (!backups)
        return {};
    QString line = backups->lastGood.isValid()
        ? QStringLiteral("最近一次成功的服务器备份：%1").arg(shown(backups->lastGood))
        : QStringLiteral("服务器档案还没有成功的备份");
    if (!backups->lastSucceeded)
        line += QStringLiteral("\n最近一次备份（%1）没有成功").arg(shown(backups->lastTried));
    return line;
}

std::optional<QString> ServerBackupReminder::warning(const std::optional<ServerBackups>& backups, const QDateTime& now)
{
    if (!backups)
        return std::nullopt;
    const QString ask = QStringLiteral("请告诉系统管理员检查服务器上每天的备份。");
    if (!backups->lastGood.isValid())
        return QStringLiteral("服务器档案还没有成功的备份！\n\n") + ask;
    // Whole hours, cut and not rounded: 47 h 59 min gives 47 and no warning, 48 h warns with 2
    // days, and 71 h still says 2.
    const qint64 hours = backups->lastGood.secsTo(now) / 3600;
    if (hours < kDaysWithoutBackup * 24)
        return std::nullopt;
    return QStringLiteral("服务器档案最近一次成功的备份是 %1，已经 %2 天没有成功备份了！\n\n")
               .arg(shown(backups->lastGood))
               .arg(hours / 24)
        + ask;
}
