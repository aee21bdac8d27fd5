#pragma once

#include <memory>

#include "subrecords/SubrecordModule.h"

#include <QDialog>
#include <QHash>

class DataGrid;
class RevealedValues;
class GridModel;
class QToolBar;
class QToolButton;

// The list window of every list module: the module's rows (joined with their employee when
// the module has the link), with the tool bar the module describes: add, edit, delete, the
// module's row command, search, refresh, export, due-date lists, printing, template design.
// Rights are read at the moment of each command.
class SubrecordListWindow : public QDialog {
    Q_OBJECT
public:
    explicit SubrecordListWindow(const SubrecordModule& module, QWidget* parent = nullptr);

    DataGrid* grid() const;
    GridModel* model() const;
    const SubrecordModule& module() const;

    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void RowCommandClick();
    void SearchBtnClick();
    void RefreshBtnClick();
    void ExportBtnClick();
    void PrintBtnClick();
    void PrintEditBtnClick();
    // One of the module's due-date lists.
    void showDue(int list);

private:
    void buildToolBar(QToolBar* tools);
    QToolButton* addButton(QToolBar* tools, const ToolCommand& command);
    void showList();
    void applyCaptions();
    void reread(qint64 keepKey);
    void rowSaved(const class SubrecordEntryDialog& dialog, qint64 id);
    int currentRowWithData() const;
    bool rowCommandApplies(int row) const;
    void followCurrentRow();
    void followOtherClerks();
    bool allowed(const QString& right);

    const SubrecordModule& m_module;
    GridModel* m_model;
    DataGrid* m_grid;
    QToolButton* m_rowCommandButton = nullptr;
    std::shared_ptr<RevealedValues> m_revealed; // the sensitive values this window revealed
};
