#pragma once

#include "subrecords/SubrecordModule.h"

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;
class QGridLayout;

// The entry dialog of every sub-record module, for adding (it stays open after each save)
// and for editing one row (it closes after the save).
class SubrecordEntryDialog : public QDialog {
    Q_OBJECT
public:
    // id 0 adds; any other id edits that row.
    SubrecordEntryDialog(const SubrecordModule& module, qint64 id, QWidget* parent = nullptr);

    bool adding() const;
    void SureBtnClick();
    void SearchBtnClick();

signals:
    // A row was written (its id); the list reads its statement again.
    void saved(qint64 id);

private:
    void buildFields(QGridLayout* grid);
    void fillForEdit();
    void lookUpEmployee();
    void checkDate(QLineEdit* field);
    void clearFields();
    void focusField(const QString& objectName);
    QLineEdit* readOnlyField(const QString& name);

    const SubrecordModule& m_module;
    qint64 m_id;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QPushButton* m_pick;
    QHash<QString, QLineEdit*> m_employee; // by baseinfo column
    QList<QLineEdit*> m_inputs; // in the module's field order
    bool m_checkingDate = false;
};
