#pragma once

#include <QString>
#include <QStringList>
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

// How the record search compares a column.
enum class SearchKind {
    None, // not searchable
    Text, // fuzzy (contains) or exact text
    DateRange, // both ends included, compared as yyyy-mm-dd text
};

// What the spreadsheet import demands of a column's cells before anything is written.
enum class ImportCheck {
    None,
    UniqueNumber, // no single quote, not used by a current employee
    Required, // not empty
    OptionalDate, // empty or a date
    RequiredDate, // a date
    RequiredInteger, // a whole number
    YesNo, // "是" or "否"
    IdNumber, // empty or a real identity number (an old 15-digit one is stored converted)
    RetirementCategoryText, // empty or one of the retirement categories
};

// One column of baseinfo, described once for every place that shows or takes it.
struct FieldDef {
    const char* column; // column name in baseinfo
    const char* caption; // default caption (zdsz.old_name, fieldshow.f_name as delivered)
    FieldKind kind;
    const char* referenceTable; // the reference list it draws from, or nullptr
    const char* referenceColumn; // the value column of that list
    int gridWidth; // default grid width in pixels; 0 = not a grid column
    bool shownByDefault; // visible in the delivered grid layout
    bool renamable; // caption may be renamed (has a zdsz row that allows it)
    bool leftAligned; // long or path-like texts read better from the left in a grid
    SearchKind searchKind;
    const char* searchLabel; // item text of the simple search (fixed, not renamed)
    const char* exportCaption; // default caption of the export check box and sheet header
    int exportWidth; // added to the caption's length for the sheet column width
    const char* reportObject; // text object of the record templates carrying the caption, or nullptr
    QStringList importAliases; // header texts of the import sheet that mean this column
    ImportCheck importCheck;
    bool hasCustomCaption; // has a zdsz row
    // Delivered class: the code of the mask that hides it (MaskPatterns) when the field is
    // sensitive personal information (敏感), nullptr when it is ordinary (一般).
    const char* sensitiveMask = nullptr;
};

class FieldCatalogue {
public:
    // Every baseinfo column a user sees, in the main grid's delivered order; fields that are
    // not grid columns (registration date and user, the photograph) come last.
    static const std::vector<FieldDef>& fields();
    // The grid columns only (the fieldshow rows), in delivered order; also the export order.
    static std::vector<const FieldDef*> gridFields();
    // The order of the custom-caption rows (zdsz), whose order the statistics rely on.
    static std::vector<const FieldDef*> captionFields();
    // The items of the simple record search, in their list order.
    static std::vector<const FieldDef*> searchFields();
    // The field whose import aliases contain the header text exactly (no trimming), or nullptr.
    static const FieldDef* findByImportHeader(const QString& header);
    static const FieldDef* find(QStringView column);

    // Grid, export and forms must never show these three hidden or renamed.
    static bool isAlwaysShown(const QString& column);
};
