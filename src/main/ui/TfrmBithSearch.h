#pragma once

#include "base/Clock.h"

#include <QDate>
#include <QWidget>

class DataGrid;
class GridModel;
class MainList;
class MonthDayPicker;
class QGroupBox;
class QToolBar;

// "生日提醒": the current staff whose birthday falls within a period, in the main window's
// area in place of the tree and the grid, which come back when it closes. At most one exists.
class TfrmBithSearch : public QWidget {
    Q_OBJECT
public:
    // Hides the main list and opens the window unless it is open already; the open window.
    // The period runs from `firstDay` (today when invalid) to today plus the days ahead.
    static TfrmBithSearch* open(MainList& list, const QDate& today = Clock::today(), const QDate& firstDay = QDate());
    static TfrmBithSearch* instance();

    ~TfrmBithSearch() override;

    DataGrid* grid() const;
    GridModel* model() const;
    MonthDayPicker* startPicker() const;
    MonthDayPicker* endPicker() const;

    void SearchBtnClick();
    void PrintBtnClick();
    void ExportBtnClick();
    void SetBtnClick();
    // The group box caption after the days ahead changed.
    void showDaysAhead(int days);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmBithSearch(MainList& list, const QDate& today, const QDate& firstDay, QWidget* parent);

    QWidget* buildCaption();
    QToolBar* buildToolBar();
    QGroupBox* buildPeriod();
    bool showBirthdays();

    MainList& m_list;
    GridModel* m_model;
    DataGrid* m_grid;
    QGroupBox* m_period = nullptr;
    MonthDayPicker* m_from = nullptr;
    MonthDayPicker* m_to = nullptr;
};
