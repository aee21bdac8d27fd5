#pragma once

#include "history/ChangeHistory.h"

class QWidget;

// After the login at start: a break in the history's chain (or entries missing since the
// archive's newest checkpoint) is named with what to do; an administrator may mark the break
// as examined, which is recorded and ends the warning until the next break.
void warnOfBrokenHistory(QWidget* parent);

// Tells of the break; to an administrator offers to mark it as examined. True when marked.
bool reportBreak(QWidget* parent, const ChainBreak& broken);
