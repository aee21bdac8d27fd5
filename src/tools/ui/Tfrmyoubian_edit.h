#pragma once

#include "tools/PostcodeTable.h"
#include "tools/ui/PostcodeForm.h"

#include <QDialog>

// Changes one row of the postcode table, named by its id.
class Tfrmyoubian_edit : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmyoubian_edit(qint64 id, QWidget* parent = nullptr);

    void SaveBtnClick();
    // The row as saved (valid after the window was accepted).
    PostcodeRow savedRow() const;

private:
    PostcodeForm m_form;
    PostcodeRow m_original;
    PostcodeRow m_saved;
};
