#pragma once

#include "records/StaffFilter.h"

#include <QDialog>
#include <functional>

class MainList;
class QComboBox;
class DateLineEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Another list of staff the simple search can fill, and how the window is named there.
struct StaffSearchTarget {
    QString objectName;
    QString caption;
    QString group;
    // Lists the staff meeting the filter; shows its own error and gives false on failure.
    std::function<bool(QWidget* window, const StaffFilter& filter)> show;
};

// The simple record search: one item of the record, the text or date range it must meet;
// the result replaces the main list (or the target's list, without the advanced search).
class Tfrmbasesearch : public QDialog {
    Q_OBJECT
public:
    Tfrmbasesearch(MainList& list, QWidget* parent = nullptr);
    Tfrmbasesearch(StaffSearchTarget target, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi(const QString& group, bool advanced);
    void start();
    void TiaoJianCmbChange();
    void SearchBtnClick();
    void GaojiBtnClick();
    bool chosenItemIsDate() const;

    MainList* m_list = nullptr;
    StaffSearchTarget m_target;
    QComboBox* m_item;
    QLabel* m_textLabel;
    QLineEdit* m_text;
    DateLineEdit* m_from;
    QLabel* m_until;
    DateLineEdit* m_to;
    QRadioButton* m_fuzzy;
    QRadioButton* m_exact;
    QPushButton* m_search;
};
