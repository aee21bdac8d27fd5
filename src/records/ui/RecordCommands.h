#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Registration: the main window checks the right addnew first. recordAdded runs after each
// record saved (the window stays open for the next person), so the caller can refresh its
// list and head count.
void openRegistration(QWidget* parent, std::function<void()> recordAdded);

// Editing: the main window checks the right modify first and calls only when its list has a
// row. The window walks the rows in the list's order, starting at currentIndex. Returns true
// when any record was saved (the caller reloads its list). Row ids are baseinfo.id.
bool openEditing(QWidget* parent, const QList<qint64>& rowIdsInListOrder, int currentIndex);
// The same for a list that knows the current employees by number.
bool openEditing(QWidget* parent, const QStringList& numbersInListOrder, int currentIndex);

// "重新计算工龄": the main window checks the right jisuangl first. Asks, recalculates with a
// progress dialog and reports; returns true when it ran (the caller then shows all staff).
bool recalculateYearsOfService(QWidget* parent);
