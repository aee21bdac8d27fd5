#pragma once

#include <QString>

// Columns the program keeps for itself — a row's version, the day of the last start — which
// the history does not record as anyone's change.
bool isBookkeepingColumn(const QString& table, const QString& column);
