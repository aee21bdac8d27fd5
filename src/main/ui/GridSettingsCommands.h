#pragma once

class QWidget;

// The column-settings window of the main grid (modal).
void openGridColumnSettings(QWidget* parent);
// The custom field names window (modal); the caller rebuilds the tree afterwards.
void openCustomFieldNames(QWidget* parent);
