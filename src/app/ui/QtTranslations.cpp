/*
 * Installs Qt's Chinese translator at most once; after a failed load the flag stays false, so a
 * later call tries again.
 */
#include "app/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool loadQtTranslations()
{
    static bool loaded = false;
    if (loaded)
        return true;
    // Owned by the application object from here on.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    loaded = QCoreApplication::installTranslator(translator);
    return loaded;
}
