#pragma once

#include "history/ChangeHistory.h"
#include "history/HistoryPeople.h"
#include "privacy/SensitiveView.h"

#include <QDialog>
#include <optional>

class DateLineEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "档案变更记录": who changed what and when, newest first, one line per change (a group such
// as an import or a cascade as one line that expands), each change's columns old → new
// beneath; filters, the chain check, export, printing and one person's career line.
class Tfrmbgjl : public QDialog {
    Q_OBJECT
public:
    // personId: the personnel record whose history to show (from the record window); 0: all.
    explicit Tfrmbgjl(QWidget* parent = nullptr, qint64 personId = 0);

    QTreeWidget* tree() const;
    ChangeFilter filter() const;

    void SearchBtnClick();
    void CheckBtnClick();
    void ExportBtnClick();
    void PrintBtnClick();
    void CareerBtnClick();
    // The whole of the current line's change, however long its values.
    void DetailBtnClick();

private:
    void buildFilters();
    void loadMore();
    void fill(QTreeWidgetItem* item);
    QTreeWidgetItem* entryItem(const ChangeEntry& entry, int count);
    QList<ChangeEntry> shownEntries();
    int shownChanges() const;
    // The record meant by the person field: the one shown from the record window or picked
    // before, else the one that has or had the number or name (the clerk picks among several).
    std::optional<HistoryPerson> personForCareer();

    DateLineEdit* m_from;
    DateLineEdit* m_to;
    QComboBox* m_operator;
    QLineEdit* m_person;
    QComboBox* m_kind;
    QComboBox* m_table;
    QTreeWidget* m_tree;
    QLabel* m_status;
    ChangeFilter m_shown;
    SensitiveView m_view; // what of the sensitive values the operator may read
    std::optional<HistoryPerson> m_chosen;
    qint64 m_lastGroup = 0;
    bool m_complete = false;
};

// The window from the main menu, and for one person from the record window; both check the
// right 变更记录 first.
void openChangeHistory(QWidget* parent);
void openPersonHistory(QWidget* parent, qint64 personId);
