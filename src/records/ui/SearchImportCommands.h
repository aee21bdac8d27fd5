#pragma once

#include <functional>

class GridModel;
class MainList;
class QWidget;

// The commands of record search, staff export and spreadsheet import. The caller has checked
// the command's right (searchinfo, export, fromexcel) and, for the export, that the list
// holds rows.

// The simple search (and from it the advanced one); a search replaces the main list's rows.
void openSearch(QWidget* parent, MainList& list);

// The export of the rows the main list shows, in the order it shows them.
void openStaffExport(QWidget* parent, GridModel& list);

// The import of staff from a spreadsheet; refreshMainList is called after rows were added.
void openImport(QWidget* parent, std::function<void()> refreshMainList);
