#pragma once

#include <QDialog>

class DataGrid;
class GridModel;

// The 个人信息处理记录: every print and export with who, when, where, what, how many people
// and whether sensitive values were masked; the administrator lists and exports it.
class TfrmProcessingLog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProcessingLog(QWidget* parent = nullptr);
    GridModel* model() const;
    DataGrid* grid() const;

private:
    void showList();
    void ExportBtnClick();

    GridModel* m_model;
    DataGrid* m_grid;
};

// The command: the right 个人信息处理记录 is checked by the caller's command table.
void openProcessingLog(QWidget* parent);
