#pragma once

#include "privacy/SensitiveReveal.h"

#include <QString>

class DataGrid;
class QWidget;
class RevealedValues;

// Shows masked values in full after the operator's right is checked, a reason given and the
// reveals recorded: true when the window may now show them. The reason is asked for once.
bool revealSensitiveValues(QWidget* parent, QList<RevealRequest> requests, const QString& what);

// What a list needs to reveal the sensitive cell the operator is on.
struct GridReveal {
    QString defaultTable; // the table of the list's bare column names
    QString keyTable; // the table whose row ids are the list's keys
    QString numberField; // the listed field holding the employee number
    QString nameField; // the listed field holding the name, for the question
};

// Ctrl+D in the grid reveals the current cell when it is masked; the reveal lasts as long as
// `revealed` (the window's).
void installGridReveal(QWidget* window, DataGrid* grid, GridReveal setup, RevealedValues* revealed);
