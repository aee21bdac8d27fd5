#pragma once

#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;

// The four fields and two buttons the add and edit windows share, in the order Enter walks.
struct PostcodeForm {
    QLineEdit* province = nullptr;
    QLineEdit* city = nullptr;
    QLineEdit* areaCode = nullptr;
    QLineEdit* postcode = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;

    static PostcodeForm build(QDialog* dialog, const QString& caption);

    // Shows the required-field message and focuses the field; false when one is empty.
    bool requiredFieldsPresent(QDialog* dialog) const;
};
