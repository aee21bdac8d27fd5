#pragma once

#include "grid/GridColumn.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// Which current employees the main list shows: an SQL condition built from fixed pieces with a
// question mark for every value, and the values to bind. Resigned staff are excluded by
// currentStaff(), never by the condition.
struct StaffFilter {
    QString condition; // empty: all current staff
    QList<QVariant> values;

    // The same condition term by term, each on one baseinfo column: currentStaff() collects
    // the ids of a term whose column has an index of its own from that index (DerivedData).
    struct Term {
        QString column;
        QString sql;
        QList<QVariant> values;
    };
    std::vector<Term> terms;

    // Adds a term to the condition (joined with "and") and to the terms.
    void addTerm(const QString& column, const QString& sql, const QList<QVariant>& termValues);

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
