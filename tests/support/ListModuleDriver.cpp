/*
 * Acts on windows through their named child controls and reads back what they show. A control that
 * press, type or keyIn cannot find fails the test, but returns only from the helper, so the
 * calling test runs on.
 */
#include "support/ListModuleDriver.h"

#include "db/Database.h"
#include "grid/GridModel.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/ui/SubrecordCommands.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/StaffRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

namespace ListModuleDriver {

void addStaff(Database& db, const QString& bid, const QString& name, int sflz, const QString& department,
    const QString& employDate)
{
    StaffRow(bid, name).set("Department", department).set("EmployDate", employDate).set("sflz", sflz).addTo(db);
}

void press(QWidget& window, const QString& name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

// setText bypasses validators and key handling, and focus never moves, so the signal for leaving
// the field is emitted by hand.
void type(QWidget& window, const QString& name, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setText(text);
    emit edit->editingFinished();
}

// Real key events pass through the field's validator and length limit. Focus stays in the field;
// leaving it is only signalled.
void keyIn(QWidget& window, const QString& name, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            // Chinese comes from the input method as committed text, not as key presses.
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(edit, &commit);
        }
    }
    emit edit->editingFinished();
}

QString field(QWidget& window, const QString& name)
{
    auto* edit = window.findChild<QLineEdit*>(name);
    // A missing field gives a text that shows up in a failed comparison.
    return edit ? edit->text() : QStringLiteral("<none>");
}

QStringList column(SubrecordListWindow& window, const QString& field)
{
    window.model()->fetchAll();
    QStringList values;
    for (int row = 0; row < window.model()->rowCount(); ++row)
        values << window.model()->value(row, field).toString();
    return values;
}

// A failed check returns from the lambda only, so the dialog's result, Rejected until it sets
// another, is still handed back.
int checked(QDialog& dialog, const std::function<void()>& checks)
{
    checks();
    return dialog.result();
}

void inModule(DialogScript& script, const SubrecordModule& module, std::function<void(SubrecordListWindow&)> step)
{
    // Registered before the module opens, because the step runs during that call. The cast relies
    // on listWindow naming a SubrecordListWindow.
    script.on(module.listWindow, [step](QDialog& dialog) {
        step(static_cast<SubrecordListWindow&>(dialog));
        return int(QDialog::Rejected);
    });
    openModule(module, nullptr);
}

} // namespace ListModuleDriver
