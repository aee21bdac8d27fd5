#pragma once

#include "tools/PostcodeTable.h"
#include "tools/ui/PostcodeForm.h"

#include <QDialog>

// Adds cities to the postcode table; stays open after each save.
class Tfrmyoubian_add : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmyoubian_add(QWidget* parent = nullptr);

    void SaveBtnClick();
    // The rows saved while the window was open, in saving order.
    QList<PostcodeRow> addedRows() const;

private:
    PostcodeForm m_form;
    QList<PostcodeRow> m_added;
};
