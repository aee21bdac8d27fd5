#pragma once

#include <QString>

class Database;

// The refusal every command shows when the operator lacks its right.
inline const QString kNoRightMessage = QStringLiteral("对不起，您没有这个权限！");

// Reads one right of one operator fresh from `operator`. The column must be one of the
// program's rights (never user text); an unknown column or operator has no right.
bool operatorHasRight(Database& db, const QString& operatorName, const QString& column);

// The logged-in operator's right, read fresh from the run's database at each command.
bool hasRight(const QString& column);
