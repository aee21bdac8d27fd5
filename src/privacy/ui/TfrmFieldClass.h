#pragma once

#include <QDialog>

class QComboBox;
class QTableWidget;

// The class of each field of the staff record and of its linked tables: 一般 or 敏感, and for a
// sensitive one the mask its values show. Changing a class needs the right 查看敏感信息 too, so
// no one can unmask what he may not see.
class TfrmFieldClass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFieldClass(QWidget* parent = nullptr);
    QTableWidget* table() const;
    void SaveBtnClick();

private:
    void showClasses();
    void rowChosen();

    QTableWidget* m_table;
    QComboBox* m_class;
    QComboBox* m_mask;
};

void openFieldClasses(QWidget* parent);
