#pragma once

#include "stats/CategoryStatistics.h"
#include "stats/StatCategory.h"

#include <QDialog>
#include <vector>

class QChart;
class QChartView;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

// Head counts of the current staff by category, as a bar chart and as a table.
class TfrmDB_Chart : public QDialog {
    Q_OBJECT
public:
    TfrmDB_Chart(StatCategory preselected, QWidget* parent = nullptr);

private:
    void buildLayout();
    void FormShow(StatCategory preselected);
    void CountListBoxClick(int position);
    void PageControl1Change(int tab);
    void SaveBtnClick();
    void ExcelBtnClick();

    void fillChart();
    void fillTable();
    void selectEntry(int position);
    bool tableTabActive() const;
    QStringList tableTitles() const;
    QString chooseExportFile();

    QTabWidget* m_pages;
    QChartView* m_chartView;
    QChart* m_chart;
    QTableWidget* m_table;
    QListWidget* m_categoryList;
    QPushButton* m_saveButton;
    QPushButton* m_excelButton;
    int m_position = -1; // the category shown
    std::vector<StatTableLine> m_lines; // the table's lines, as exported
};
