#pragma once

#include <QString>

class QWidget;

// Pictures of windows for a person to look at. They are taken only when CHENGCHUAN_SCREENSHOTS
// names a folder (scripts/screenshots sets it); no test depends on them.
QString screenshotFolder(const QString& otherwise = {});
void saveScreenshot(QWidget& window, const QString& fileName);
