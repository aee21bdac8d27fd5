/*
 * Grabs a window into the folder named by the environment; without one nothing is saved, and a
 * failed save only warns.
 */
#include "support/Screenshot.h"

#include <QDir>
#include <QWidget>

QString screenshotFolder(const QString& otherwise)
{
    return qEnvironmentVariable("CHENGCHUAN_SCREENSHOTS", otherwise);
}

void saveScreenshot(QWidget& window, const QString& fileName)
{
    const QString folder = screenshotFolder();
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(fileName);
    if (!window.grab().save(file))
        qWarning("could not save the screenshot %s", qPrintable(file));
}
