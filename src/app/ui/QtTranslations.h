#pragma once

// Qt's own dialogs (file, print, page setup) and context menus speak Chinese like the rest of
// the program. Loads qtbase_zh_CN once; call before the first window. False when the
// translation files are not installed (the dialogs then stay in English).
bool loadQtTranslations();
