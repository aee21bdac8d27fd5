#pragma once

class MainList;
class QWidget;

// The commands of 档案变动. The main window checks each command's right before calling and,
// for a transfer or a resignation, that its list has rows and CurrentBID names the employee.
// The main list follows every change at once.

// "员工调动" of the employee CurrentBID.
void openTransfer(MainList& list);
// "员工离职" of the employee CurrentBID.
void openResignation(MainList& list);
// "员工复职": the open resignations; the dialog stays open for several reinstatements.
void openReinstatement(MainList& list);
// "离职员工历史档案".
void openResignedArchive(QWidget* parent);
