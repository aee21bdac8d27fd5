#pragma once

#include "changes/EmployeePosition.h"

#include <QDialog>

class QComboBox;
class DateLineEdit;
class QLineEdit;
class QPushButton;

// "员工离职": records one current employee's resignation; the record moves to the archive of
// resigned staff. Accepted after a save.
class Tfrmlizhi : public QDialog {
    Q_OBJECT
public:
    Tfrmlizhi(const QString& bid, QWidget* parent = nullptr);

    void SureBtnClick();

private:
    void buildUi();
    void FormShow(const QString& bid);

    EmployeePosition m_employee;
    QLineEdit* m_number;
    QLineEdit* m_name;
    DateLineEdit* m_date;
    QLineEdit* m_operator;
    QLineEdit* m_department;
    QLineEdit* m_workType;
    QLineEdit* m_business;
    QLineEdit* m_technical;
    QComboBox* m_reason;
    QPushButton* m_sure;
};
