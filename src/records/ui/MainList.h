#pragma once

#include "records/StaffFilter.h"

#include <QList>
#include <QString>
#include <QStringList>

class GridModel;
class QWidget;

// What other windows may do with the main window's list of current staff. Registration,
// editing, search, transfers, resignation and reinstatement work through it; the main
// window passes itself to every command handler.
class MainList {
public:
    virtual ~MainList() = default;

    // The main window, as parent of the windows a command opens.
    virtual QWidget* window() = 0;

    // Employee number of the current row; empty when the list is empty.
    virtual QString currentBID() const = 0;
    // Numbers of the selected rows, top to bottom; empty when no row is selected explicitly.
    virtual QStringList selectedBIDs() const = 0;
    // Rows the list's query selects (all pages, not only those read so far).
    virtual int rowCount() = 0;
    // baseinfo ids of every row in the list's current order (reads all pages), and of the
    // selected rows; printing works by id, since a resigned and a current employee may share a number.
    virtual QList<qint64> shownRowIds() = 0;
    virtual QList<qint64> selectedRowIds() const = 0;
    // Index of the current row in the list's order; -1 when the list is empty.
    virtual int currentRow() const = 0;
    // The list's rows and columns as shown, for the export.
    virtual GridModel& model() = 0;

    // Lists the current staff that meet a condition (fixed SQL pieces with ? for every value;
    // "and sflz=0" is added here). Throws DbError; the list is then empty.
    virtual void showStaff(const StaffFilter& filter) = 0;
    // Reads the list's query again (after a change to baseinfo), keeping sort and position.
    virtual void refresh() = 0;
    // All current staff; the tree's selection is left as it is.
    virtual void showAll() = 0;
    // Rebuilds the navigation tree (after renamed captions, reference lists or departments).
    virtual void rebuildTree() = 0;
    // Writes "人数N人" into the status bar from the list's query.
    virtual void updateHeadCount() = 0;
    // Hides or shows the tree and the grid (the birthday window lies in their place).
    virtual void setListVisible(bool visible) = 0;
    virtual bool isListVisible() const = 0;
    // Shows a window in the place of the tree and the grid; by default on its own.
    virtual void showInListArea(QWidget* child);
    // Reads the field classes again and masks the list's columns as they say (after they
    // changed); by default there is nothing to mask.
    virtual void applyFieldClasses();
    // Status panel 6, the lunar-date line.
    virtual void setLunarLine(const QString& text) = 0;

    // The main window while it exists, for windows that are not opened by a command.
    static MainList* current();
    static void setCurrent(MainList* list);
};
