#pragma once

#include <QDialog>

class QLineEdit;
class QTableWidget;

// Adds and deletes operators.
class TfrmOprator : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOprator(QWidget* parent = nullptr);

private:
    void loadOperators();
    void addOperator();
    void deleteOperator();
    // Shows why a new operator is refused; false when he is not.
    bool refuseAdd(const QString& name, const QString& password);

    QTableWidget* m_list;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
