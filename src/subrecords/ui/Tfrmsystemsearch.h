#pragma once

#include "subrecords/EmployeePicker.h"

#include <QDialog>
#include <optional>

class DataGrid;
class GridModel;

// The employee picker "查询系统": lists the current staff, narrows them by one condition and
// hands the chosen employee back to the dialog that opened it.
class Tfrmsystemsearch : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsystemsearch(QWidget* parent = nullptr);

    void SelectBtnClick();
    void SearchBtnClick();
    void ShowAllBtnClick();

    // The chosen employee; nothing while none was chosen.
    std::optional<PickedEmployee> picked() const;
    DataGrid* grid() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showList();
    void choose(int row);

    GridModel* m_model;
    DataGrid* m_grid;
    std::optional<PickedEmployee> m_picked;
};
