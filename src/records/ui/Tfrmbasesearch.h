#pragma once

#include <QDialog>

class MainList;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The simple record search: one item of the record, the text or date range it must meet;
// the result replaces the main list.
class Tfrmbasesearch : public QDialog {
    Q_OBJECT
public:
    Tfrmbasesearch(MainList& list, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void TiaoJianCmbChange();
    void SearchBtnClick();
    void GaojiBtnClick();
    bool chosenItemIsDate() const;

    MainList& m_list;
    QComboBox* m_item;
    QLabel* m_textLabel;
    QLineEdit* m_text;
    QDateEdit* m_from;
    QLabel* m_until;
    QDateEdit* m_to;
    QRadioButton* m_fuzzy;
    QRadioButton* m_exact;
    QPushButton* m_search;
};
