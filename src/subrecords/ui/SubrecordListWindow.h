#pragma once

#include <QDialog>

class DataGrid;
class GridModel;
class QToolBar;
class QToolButton;
struct SubrecordModule;

// The list window of every sub-record module: the module's rows joined with their employee,
// with add, edit, delete, search, refresh, export, due-date lists, printing and template
// design. Sub-rights are read at the moment of each command.
class SubrecordListWindow : public QDialog {
    Q_OBJECT
public:
    explicit SubrecordListWindow(const SubrecordModule& module, QWidget* parent = nullptr);

    DataGrid* grid() const;
    GridModel* model() const;

    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void SearchBtnClick();
    void RefreshBtnClick();
    void ExportBtnClick();
    void PrintBtnClick();
    void PrintEditBtnClick();
    // One of the module's due-date lists.
    void showDue(int list);

private:
    void buildToolBar(QToolBar* tools);
    QToolButton* addButton(QToolBar* tools, const QString& name, const QString& text);
    void showList();
    void applyCaptions();
    void reread(qint64 keepKey);
    int currentRowWithData() const;

    const SubrecordModule& m_module;
    GridModel* m_model;
    DataGrid* m_grid;
};
