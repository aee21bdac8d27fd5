#pragma once

#include "records/StaffExport.h"

#include <QDialog>
#include <vector>

class GridModel;
class QCheckBox;
class QRadioButton;

// The export of the listed staff to a workbook, with the columns the user ticks.
class Tfrmexporttoexcel : public QDialog {
    Q_OBJECT
public:
    Tfrmexporttoexcel(GridModel& list, QWidget* parent = nullptr);

private:
    void buildUi();
    void tickAll(bool ticked);
    void ExportBtnClick();
    bool requiredTicked() const;
    QString chooseFile();
    void exportTo(const QString& path);
    std::vector<ExportColumn> tickedColumns() const;

    GridModel& m_list;
    std::vector<ExportColumn> m_columns;
    std::vector<QCheckBox*> m_checks;
    QRadioButton* m_all;
    QRadioButton* m_none;
};
