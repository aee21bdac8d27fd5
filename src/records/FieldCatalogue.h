#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// What a baseinfo column holds, which decides how forms, search, import and printing treat it.
enum class FieldKind {
    Text, // free text
    Date, // text yyyy-mm-dd that the program computes with
    Integer, // whole number (years of service)
    ListValue, // a value of one of the nine reference lists
    Choice, // one of a few fixed texts (sex, yes/no)
    DepartmentPath, // department path "a/b/c"
    LongText, // several lines; never read by lists that do not show it
    Photo, // the photograph
};

// One column of baseinfo, described once for every place that shows or takes it.
struct FieldDef {
    const char* column; // column name in baseinfo
    const char* caption; // default caption (zdsz.old_name)
    FieldKind kind;
    const char* referenceTable; // the reference list it draws from, or nullptr
    int gridWidth; // default grid width in pixels; 0 = not a grid column
    bool shownByDefault; // visible in the delivered grid layout
    bool renamable; // caption may be renamed (has a zdsz row that allows it)
};

class FieldCatalogue {
public:
    // Every baseinfo column a user sees, in the main grid's delivered order; fields that are
    // not grid columns (registration date and user, the photograph) come last.
    static const std::vector<FieldDef>& fields();
    // The grid columns only (the fieldshow rows), in delivered order.
    static std::vector<const FieldDef*> gridFields();
    // The order of the custom-caption rows (zdsz), whose order the statistics rely on.
    static std::vector<const FieldDef*> captionFields();
    static const FieldDef* find(QStringView column);
};
