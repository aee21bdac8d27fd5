#pragma once

#include "grid/GridColumn.h"

#include <QList>
#include <QString>
#include <QVariant>

// Which current employees the main list shows: an SQL condition built from fixed pieces with a
// question mark for every value, and the values to bind. Resigned staff are excluded by
// currentStaff(), never by the condition.
struct StaffFilter {
    QString condition; // empty: all current staff
    QList<QVariant> values;

    static StaffFilter all();
    // Everyone whose department path contains the name (its sub-departments included).
    static StaffFilter departmentContains(const QString& name);
    // A department below the top level: "parent/name" within the path.
    static StaffFilter subDepartment(const QString& parentName, const QString& name);
    // One value of a category column of the tree; throws std::invalid_argument for another column.
    static StaffFilter category(const QString& column, const QString& value);

    // The main list's source: baseinfo rows of current staff that meet the filter, by id.
    GridSource currentStaff() const;

    // "%text%" for `like ? escape '\'`, with the text's own wildcards taken literally.
    static QString likeContains(const QString& text);
};
