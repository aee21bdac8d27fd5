#pragma once

#include "subrecords/SubrecordModule.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <vector>

class FieldEditor;
class QLineEdit;
class QPushButton;
class QGridLayout;

// The entry dialog of every list module: for adding (it stays open after each save and
// empties), for editing one row and for the module's own row command (both close after the
// save). Fields, their kinds, defaults and checks come from the module's descriptor.
class SubrecordEntryDialog : public QDialog {
    Q_OBJECT
public:
    // id 0 adds; any other id edits that row, or runs the module's row command on it.
    SubrecordEntryDialog(
        const SubrecordModule& module, qint64 id, QWidget* parent = nullptr, EntryMode mode = EntryMode::Edit);
    ~SubrecordEntryDialog() override;

    bool adding() const;
    EntryMode mode() const;
    void SureBtnClick();
    void SearchBtnClick();
    // The module's picker button: the fields named after employee columns take the chosen
    // employee's values.
    void fillFromPicker();

signals:
    // A row was written (its id): an added row is read again with the list, an edited one
    // in place.
    void saved(qint64 id);

private:
    void buildEmployeeRow(QGridLayout* grid, int& row);
    void buildFields(QGridLayout* grid, int& row);
    void fillStored();
    void lookUpEmployee();
    void fillEmployee(const QHash<QString, QString>& values);
    void fieldLeft(FieldEditor* editor);
    void deriveDates(const QString& changedColumn);
    // A new entry: every field at its default, the focus where the entry starts.
    void resetFields();
    // Where a new entry starts.
    void focusStart();
    void focusField(const QString& objectName);
    FieldEditor* editorOf(const QString& column) const;
    QLineEdit* readOnlyField(const QString& name);
    // Masks the sensitive values just shown; they cannot be edited until revealed.
    void maskStored();
    void RevealBtnClick();

    const SubrecordModule& m_module;
    qint64 m_id;
    qint64 m_version = 0; // of the edited row, as read
    EntryMode m_mode;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_pick = nullptr;
    QHash<QString, QLineEdit*> m_employee; // by baseinfo column
    std::vector<std::unique_ptr<FieldEditor>> m_editors; // in the module's field order
    bool m_checking = false;
    QStringList m_masked; // fields showing masked values: kept as stored on saving
    QPushButton* m_reveal = nullptr;
};
