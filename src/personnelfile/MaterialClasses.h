#pragma once

#include "db/MaterialClassPresets.h"

#include <QString>

class Database;

// The class list of the personnel file, edited as a reference list: classes numbered 1, 2, …
// with sub-classes 4-1, 4-2, …, kept in the order of their numbers. A class that holds
// materials is not removed, and a preset replaces the list only when every material keeps
// its class. Each change is one transaction in the history; refusals throw MaterialRefused.
class MaterialClasses {
public:
    static void add(Database& db, const QString& code, const QString& name);
    static void rename(Database& db, const QString& code, const QString& name);
    static void remove(Database& db, const QString& code);
    static void applyPreset(Database& db, MaterialClassPresets::Preset preset);

    // "4" and "4-1" are numbers of classes; "4-1-1", "四" and "a" are not.
    static bool isClassNumber(const QString& code);
};
