#pragma once

#include "records/StaffSearch.h"

#include <QString>
#include <vector>

class MainList;
class DateLineEdit;
class QPushButton;
class QWidget;

// What the two search windows share: running a search into the main list, and their controls.
namespace SearchRun {
// Lists the current staff that meet all criteria and updates the head count. A failure is
// shown in the error box; false then, and the window stays open.
bool show(QWidget* window, MainList& list, const std::vector<SearchCriterion>& criteria, SearchMode mode);

DateLineEdit* dateEdit(QWidget* parent, const QString& name);
QPushButton* button(QWidget* parent, const QString& name, const QString& text);
} // namespace SearchRun
