/*
 * Reads the names of the outside tools from the settings file and starts them detached from this
 * program.
 */
#include "main/ToolPrograms.h"

#include "settings/ProgramFolder.h"

#include <QProcess>
#include <QSettings>

ToolPrograms ToolPrograms::load(const ProgramFolder& folder)
{
    QSettings ini(folder.settingsFile(), QSettings::IniFormat);
    ToolPrograms programs;
    // The default serves only when the key is absent; an empty entry stays empty, and start() then
    // returns false.
    programs.calculator = ini.value(QStringLiteral("tools/calculator"), QStringLiteral("gnome-calculator")).toString();
    programs.textEditor = ini.value(QStringLiteral("tools/text_editor"), QStringLiteral("gedit")).toString();
    return programs;
}

bool ToolPrograms::start(const QString& program)
{
    QString trimmed = program.trimmed();
    // The whole text is taken as the program's name, so "gedit -s" would not be split into a name
    // and an argument.
    return !trimmed.isEmpty() && QProcess::startDetached(trimmed, {});
}
