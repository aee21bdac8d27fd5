#pragma once

#include <QString>

class ProgramFolder;

// The outside programs the tools menu starts, named in the settings file beside the
// executable ([tools] calculator, text_editor) so that each site can choose its own.
struct ToolPrograms {
    QString calculator;
    QString textEditor;

    static ToolPrograms load(const ProgramFolder& folder);
    // Starts a program directly, without a shell and without arguments.
    static bool start(const QString& program);
};
