/*
 * Creates the fields, date pickers, buttons and labelled rows from which the change dialogs are
 * laid out.
 */
#include "changes/ui/ChangeForm.h"

#include "base/Clock.h"
#include "base/ui/DateLineEdit.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ChangeForm {

QLineEdit* readOnlyEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // A read-only edit would still take the focus; this is what keeps Tab from stopping here.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

DateLineEdit* datePicker(QWidget* parent, const QString& name)
{
    auto* picker = new DateLineEdit(parent);
    picker->setObjectName(name);
    picker->setDate(Clock::today());
    return picker;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter on the focused button presses it (a dialog's buttons are auto-default).
    button->setAutoDefault(true);
    return button;
}

void addRow(QGridLayout* grid, int row, const QString& label, QWidget* input, int column)
{
    // A grid not yet installed in a widget gives no parent here; Qt adopts the label once that
    // grid is added to the dialog's layout. With column 2 the label goes to column 2 and the input
    // to column 3.
    auto* text = new QLabel(label, grid->parentWidget());
    text->setBuddy(input);
    grid->addWidget(text, row, column);
    grid->addWidget(input, row, column + 1);
}

} // namespace ChangeForm
