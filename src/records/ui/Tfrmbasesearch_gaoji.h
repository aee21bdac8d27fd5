/*
 * Declares a dialog that keeps its inputs as a vector of criteria, filled while the window is
 * built and read when tabs are ordered and the search runs. The main list is held by reference and
 * not owned.
 */
#pragma once

#include "records/StaffSearch.h"

#include <QDialog>
#include <initializer_list>
#include <vector>

class MainList;
class QCheckBox;
class QComboBox;
class DateLineEdit;
class QGridLayout;
class QLineEdit;
class QRadioButton;

// The advanced record search: every ticked criterion must hold; the result replaces the
// main list.
class Tfrmbasesearch_gaoji : public QDialog {
    Q_OBJECT
public:
    Tfrmbasesearch_gaoji(MainList& list, QWidget* parent = nullptr);

private:
    // Either edit, combo or the from and to pair is set. The null pointers tell the other code
    // which kind of input it has.
    struct Criterion {
        // Points to a string literal of the static table, so it needs no freeing.
        const char* column;
        QCheckBox* check = nullptr;
        QLineEdit* edit = nullptr;
        QComboBox* combo = nullptr;
        DateLineEdit* from = nullptr;
        DateLineEdit* to = nullptr;
    };

    void buildUi();
    void addCriterion(
        QGridLayout* grid, int index, int number, const char* column, const char* caption, const char* input);
    void orderTabs(std::initializer_list<QWidget*> tail);
    QWidget* textInput(Criterion& criterion, const QString& name);
    QWidget* dateInput(Criterion& criterion, const QString& name);
    QStringList itemsFor(const char* column) const;
    SearchCriterion criterionOf(const Criterion& criterion) const;
    void SearchBtnClick();
    void BtnSelectDeptClick();

    MainList& m_list;
    std::vector<Criterion> m_criteria;
    QLineEdit* m_department = nullptr;
    QRadioButton* m_fuzzy;
    QRadioButton* m_exact;
};
