#pragma once

#include "privacy/RevealedValues.h"
#include "records/PersonnelRecord.h"

#include <QDialog>
#include <QList>

class RecordForm;

// Editing of existing personnel records, walking the rows of the main list; prints the
// record card and opens its template in the designer.
class TfrmBaseedit : public QDialog {
    Q_OBJECT
public:
    TfrmBaseedit(const QList<qint64>& rowIds, int currentIndex, QWidget* parent = nullptr);

    RecordForm* form() const;
    int currentIndex() const;
    // Whether any record was written while the window was open.
    bool savedAny() const;

private:
    void FormShow();
    void loadRow();
    bool saveRow();
    void moveTo(int index, const QString& messageAtEnd);
    void SaveBtnClick();
    void printBtnClick();
    void RepostEditBtnClick();
    void RevealBtnClick();

    RecordForm* m_form;
    QList<qint64> m_rowIds;
    int m_index;
    PersonnelRecord m_shown; // the row as the inputs showed it after loading
    QString m_shownNumber;
    bool m_savedAny = false;
    QStringList m_masked; // the shown record's columns shown masked, kept as stored on saving
    RevealedValues m_revealed; // by record id and column
};
