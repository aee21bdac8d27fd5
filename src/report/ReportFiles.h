#pragma once

#include <QString>

// Where the templates live and what a missing one is called.
namespace ReportFiles {
inline const QString kMissingCaption = QStringLiteral("报表文件丢失");

// A name such as "ldht.rmf" lies in the program's report folder; an absolute path is kept.
QString templatePath(const QString& templateFile);
bool templateExists(const QString& templateFile);
// "找不到报表文件“ldht.rmf”，重新安装软件可能会解决问题。" with the template's own file name.
QString missingMessage(const QString& templateFile);
} // namespace ReportFiles
