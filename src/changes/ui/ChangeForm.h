#pragma once

#include <QString>

class DateLineEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls the change dialogs share.
namespace ChangeForm {
// A value shown, not entered: skipped by Tab and Enter.
QLineEdit* readOnlyEdit(QWidget* parent, const QString& name);
DateLineEdit* datePicker(QWidget* parent, const QString& name);
QPushButton* button(QWidget* parent, const QString& name, const QString& text);
// A label with its input as buddy, in columns `column` and `column + 1` of the row.
void addRow(QGridLayout* grid, int row, const QString& label, QWidget* input, int column = 0);
} // namespace ChangeForm
