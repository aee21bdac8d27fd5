#pragma once

#include "tools/TTransDate.h"

class QWidget;

// The office tools the main window's commands open; none of them needs a right.
void openIdNumberLookup(QWidget* parent);
void openPostcodeLookup(QWidget* parent);
void openPerpetualCalendar(QWidget* parent);

// lunarStatusLine(today) (tools/TTransDate.h) gives the text of the status bar's lunar panel.
