#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class RecordForm;

// The identity-number field of a record form. A typed number is checked (length, birth date,
// check character): on leaving, a real one is shown in its 18-character form, offers the birth
// date and sex when they are empty and warns when they disagree or its region is unknown; a
// wrong one is marked, and refused with the reason at saving. A stored number that fails the
// check is marked the same way but kept as it is unless the user edits it.
class IdNumberInput : public QObject {
    Q_OBJECT
public:
    IdNumberInput(QLineEdit* edit, RecordForm* form);

    // Shows a value read from the database.
    void showStored(const QString& text);
    // What to store: the stored value while untouched, else the checked number.
    QString valueToStore() const;
    // False after telling the user why the typed number is refused (the focus goes to it).
    bool accept();

private:
    void left();
    bool isUntouchedStored() const;
    void setMarked(bool marked, const QString& why = {});
    void offerBirthDateAndSex(const class IdNumberCheck& number);

    QLineEdit* m_edit;
    RecordForm* m_form;
    QString m_stored;
    QString m_lastLeft; // the number last handled on leaving, so its warnings come once
};
