#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Database;
class DialogScript;
class QDialog;
class QWidget;
class SubrecordListWindow;
struct SubrecordModule;

// Driving the list modules' windows in tests, as a clerk would: buttons by object name,
// fields typed into and left, the list's values by field.
namespace ListModuleDriver {

void addStaff(Database& db, const QString& bid, const QString& name, int sflz = 0,
    const QString& department = QStringLiteral("办公室"), const QString& employDate = QStringLiteral("2010-05-01"));

void press(QWidget& window, const QString& name);
// Sets a line edit's text and leaves it (the checks on leaving run).
void type(QWidget& window, const QString& name, const QString& text);
// Clicks into a field and types key by key, then leaves it with Tab.
void keyIn(QWidget& window, const QString& name, const QString& text);
QString field(QWidget& window, const QString& name);
QStringList column(SubrecordListWindow& window, const QString& field);

// Runs a dialog's checks (a failed one returns early) and then answers as the dialog decided.
int checked(QDialog& dialog, const std::function<void()>& checks);

// Opens the module's list through its command (with the open right) and runs one step in it.
void inModule(DialogScript& script, const SubrecordModule& module, std::function<void(SubrecordListWindow&)> step);

} // namespace ListModuleDriver
