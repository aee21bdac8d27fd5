#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

// The picker's condition dialog "条件查询": one item, a text, partial or exact match.
class Tfrmsystemsearch_info : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsystemsearch_info(QWidget* parent = nullptr);

    void SearchBtnClick();

    int item() const; // index into EmployeePicker::conditionItems()
    bool exact() const;
    QString text() const;

private:
    QRadioButton* m_fuzzy;
    QRadioButton* m_exact;
    QComboBox* m_item;
    QLineEdit* m_text;
};
