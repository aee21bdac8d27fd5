/*
 * Deletes the temporaries lying beside the settings file, hidden ones included.
 */
#include "maintenance/LeftoverSettingsFiles.h"

#include "settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

void LeftoverSettingsFiles::remove(const ProgramFolder& folder)
{
    const QFileInfo settings(folder.settingsFile());
    // The wildcard below also lists a name like chengchuan.ini.bak; only six letters or digits
    // after the dot pass here. Escaping keeps the name's own dots literal.
    const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(settings.fileName())));
    const QDir dir = settings.absoluteDir();
    for (const QString& name :
        dir.entryList({ settings.fileName() + QStringLiteral(".*") }, QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}
