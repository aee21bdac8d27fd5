#pragma once

#include <QString>
#include <optional>

class QWidget;

// The commands of the reference lists and the department tree. The caller has checked the
// command's right.

// table: one of nation_set, marriage_set, polity_set, literacy_set, specialty_set, ligang_set,
// technical_set, business_set, worktype_set; any other name opens nothing.
void openReferenceList(const QString& table, QWidget* parent);

// The department tree editor, editing the tree.
void openDepartmentEditor(QWidget* parent);

// The windows that ask the department tree for a department.
enum class DeptPickCaller { Registration, Editing, AdvancedSearch, Transfer, Reinstatement };

// The department tree in pick mode: the picked department's path "a/b/c", or nothing when
// the window was closed without a pick.
std::optional<QString> pickDepartment(DeptPickCaller caller, QWidget* parent);
