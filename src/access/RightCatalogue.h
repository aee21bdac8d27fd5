#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// One right: a flag column of `operator`, 1 = granted.
struct RightDef {
    const char* column;
    const char* group; // the group it is listed under in the rights window
};

class RightCatalogue {
public:
    // All 105 rights, in the order the rights window lists them.
    static const std::vector<RightDef>& rights();
    static bool isRight(QStringView column);
};
