#pragma once

#include "subrecords/EmployeePicker.h"

#include <optional>

class QWidget;
struct SubrecordModule;

// The commands of the employee sub-records. The main window checks the command's right
// (`hetong` for the contracts) before calling; the windows check their own sub-rights.

// The labour-contract list "劳动合同管理", modal.
void openContracts(QWidget* parent);

// Any module's list window, modal.
void openSubrecordList(const SubrecordModule& module, QWidget* parent);

// The employee picker "查询系统", modal: the chosen current employee, or nothing when the
// window was closed without a choice.
std::optional<PickedEmployee> pickEmployee(QWidget* parent);
