/*
 * Declares the dialog that asks for one field's new name and is accepted once it is stored.
 */
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Renames one field.
class Tfrmzdsz_edit : public QDialog {
    Q_OBJECT
public:
    Tfrmzdsz_edit(const QString& column, const QString& name, const QString& oldName, QWidget* parent = nullptr);

    void confirm();

private:
    QLabel* m_oldName;
    QLineEdit* m_newName;
    QLabel* m_column;
};
