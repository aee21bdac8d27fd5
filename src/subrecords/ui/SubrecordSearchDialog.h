#pragma once

#include "grid/GridColumn.h"
#include "subrecords/SubrecordQueries.h"

#include <QDialog>
#include <optional>

class QComboBox;
class DateLineEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
struct SubrecordModule;

// The search dialog of every sub-record module: one item of the module's list, with the
// input its kind needs (text, two dates, a comparison and a number, or a choice).
class SubrecordSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SubrecordSearchDialog(const SubrecordModule& module, QWidget* parent = nullptr);

    void SearchBtnClick();
    // The rows to list after "查询(&S)".
    std::optional<GridSource> result() const;

private:
    void itemChosen(int index);
    SearchRequest request() const;
    bool moneyChosen() const;
    void numberLeft();
    void refuseNumber();

    const SubrecordModule& m_module;
    QRadioButton* m_fuzzy;
    QRadioButton* m_exact;
    QComboBox* m_item;
    QLineEdit* m_text;
    DateLineEdit* m_from;
    QLabel* m_to_label;
    DateLineEdit* m_to;
    QComboBox* m_comparison;
    QLineEdit* m_number;
    QComboBox* m_choice;
    std::optional<GridSource> m_result;
    bool m_checking = false;
};
