#pragma once

#include "changes/EmployeePosition.h"

#include <QDialog>

class PositionInputs;
class DateLineEdit;
class QLineEdit;
class QPushButton;

// "员工调动": moves one current employee to a new department, work type, post or title and
// logs the change. Accepted after a save.
class Tfrmdiaodong : public QDialog {
    Q_OBJECT
public:
    Tfrmdiaodong(const QString& bid, QWidget* parent = nullptr);

    void SureBtnClick();

private:
    void buildUi();
    void FormShow(const QString& bid);

    EmployeePosition m_before;
    QLineEdit* m_number;
    QLineEdit* m_name;
    DateLineEdit* m_date;
    QLineEdit* m_operator;
    QLineEdit* m_oldDepartment;
    QLineEdit* m_oldWorkType;
    QLineEdit* m_oldBusiness;
    QLineEdit* m_oldTechnical;
    PositionInputs* m_after;
    QLineEdit* m_remark;
    QPushButton* m_sure;
};
