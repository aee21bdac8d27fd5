#pragma once

#include <QDialog>
#include <functional>

class RecordForm;

// Registration of new personnel records, one after another: after each save the window
// stays open with a fresh record and the next proposed number.
class TfrmBaseAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBaseAdd(std::function<void()> recordAdded, QWidget* parent = nullptr);

    RecordForm* form() const;

private:
    void FormShow();
    void ProposeNextBID();
    void AddBtnClick();

    RecordForm* m_form;
    std::function<void()> m_recordAdded;
    QString m_proposedCategory; // the category last proposed from the sex
};
