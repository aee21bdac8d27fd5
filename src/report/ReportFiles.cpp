/*
 * Resolves a template name to a path, tests that a file is there and words the message for one
 * that is not.
 */
#include "report/ReportFiles.h"

#include "settings/AppContext.h"

#include <QDir>
#include <QFileInfo>

namespace ReportFiles {

QString templatePath(const QString& templateFile)
{
    if (QDir::isAbsolutePath(templateFile))
        return templateFile;
    return app().folder().reportFile(templateFile);
}

bool templateExists(const QString& templateFile)
{
    // A directory of that name does not count as a template.
    return QFileInfo(templatePath(templateFile)).isFile();
}

QString missingMessage(const QString& templateFile)
{
    return QStringLiteral("找不到报表文件“%1”，重新安装软件可能会解决问题。").arg(QFileInfo(templateFile).fileName());
}

} // namespace ReportFiles
