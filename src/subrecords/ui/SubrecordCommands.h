#pragma once

#include "subrecords/EmployeePicker.h"

#include <optional>

class QWidget;
struct SubrecordModule;

// The commands of the list modules.

// Any module's list window, modal, after the module's open right (refused with the standard
// message when the operator lacks it).
void openModule(const SubrecordModule& module, QWidget* parent);

// The labour-contract list "劳动合同管理", modal (the caller has checked `hetong`).
void openContracts(QWidget* parent);

// Any module's list window, modal, without the right check.
void openSubrecordList(const SubrecordModule& module, QWidget* parent);

// The employee picker "查询系统", modal: the chosen current employee, or nothing when the
// window was closed without a choice.
std::optional<PickedEmployee> pickEmployee(QWidget* parent);
