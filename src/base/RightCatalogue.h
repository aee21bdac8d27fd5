#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// One right: a flag column of `operator`, 1 = granted.
struct RightDef {
    const char* column;
    const char* group; // the group it is listed under in the rights window
    const char* caption; // its entry in the rights window
};

class RightCatalogue {
public:
    // All rights (the 105 of the first version and the ones added since), in the order the rights window lists them.
    static const std::vector<RightDef>& rights();
    // The group headings in the order the rights window shows them.
    static const std::vector<const char*>& groups();
    static bool isRight(QStringView column);
    // The right columns of the operator table, in the catalogue's order.
    static QStringList columns();
    // The right columns' names as written, for the change capture (by table: "operator").
    static QHash<QString, QStringList> columnSpellings();
};
