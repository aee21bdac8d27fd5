#pragma once

#include <QDialog>
#include <functional>

class DataGrid;
class GridModel;
class PositionInputs;
class DateLineEdit;
class QLineEdit;
class QPushButton;
struct ReinstatementRequest;

// "员工复职": lists the open resignations and takes the chosen resigned employee back as
// current staff. Stays open for the next reinstatement; afterSave runs after each one.
class Tfrmfuzhi : public QDialog {
    Q_OBJECT
public:
    Tfrmfuzhi(std::function<void()> afterSave, QWidget* parent = nullptr);

    DataGrid* grid() const;

    void SearchBtnClick();
    void AllBtnClick();
    void SureBtnClick();
    // Takes the listed row's values into the fields (a click on the list).
    void chooseRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void FormShow();
    void showRows(bool all);
    void clearChoice();
    bool chooseRowsToMove(ReinstatementRequest& request);

    std::function<void()> m_afterSave;
    GridModel* m_model;
    DataGrid* m_grid;
    QLineEdit* m_search;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_operator;
    PositionInputs* m_after;
    DateLineEdit* m_date;
    QLineEdit* m_reason;
    QPushButton* m_sure;
    qint64 m_chosen = 0; // lzda id of the chosen row
};
