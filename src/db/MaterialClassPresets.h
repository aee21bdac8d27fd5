#pragma once

#include <QString>
#include <vector>

// A class of the personnel file: its number ("4", or "4-1" for a sub-class) and name.
struct MaterialClassDef {
    QString code;
    QString name;
};

// The class lists the program delivers: the ten classes of a cadre's personnel file with their
// sub-classes, and a shorter list for an enterprise's staff file.
class MaterialClassPresets {
public:
    enum class Preset { Cadre, Enterprise };
    static std::vector<MaterialClassDef> classes(Preset preset);
    static QString caption(Preset preset);
};
