#pragma once

#include "report/ReportTemplate.h"

// A named line of text across a one-page sheet the program lays out itself (the recovery sheet,
// the history's checkpoint sheet), left-aligned, set by code before printing.
ReportObject sheetText(const QString& name, double y, double width, double height, double size, bool bold = false);
