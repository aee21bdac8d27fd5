#pragma once

#include <QDialog>

class DataGrid;
class GridModel;
class QToolBar;
class QToolButton;
struct StaffFilter;

// "离职员工历史档案信息": the full records of resigned staff in the main grid's columns, with
// delete of the selected records, the record search, export and list printing.
class Tfrmlizhi_history : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlizhi_history(QWidget* parent = nullptr);

    DataGrid* grid() const;
    GridModel* model() const;

    void DeleteBtnClick();
    void SearchBtnClick();
    void RefreshBtnClick();
    void ExportBtnClick();
    void PrintSelectedClick();
    void PrintAllClick();
    void PrintEditBtnClick();

private:
    void buildToolBar(QToolBar* tools);
    QToolButton* addButton(QToolBar* tools, const QString& name, const QString& text);
    void applyGridLayout();
    bool showRows(QWidget* window, const StaffFilter& filter);
    void deleteRows(const QList<int>& rows);

    GridModel* m_model;
    DataGrid* m_grid;
};
