#pragma once

#include "history/ChangeHistory.h"
#include "privacy/SensitiveView.h"

#include <QDialog>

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
    // person: an employee number or name to start with (from the record window); empty: all.
    explicit Tfrmbgjl(QWidget* parent = nullptr, const QString& person = {});

    QTreeWidget* tree() const;
    ChangeFilter filter() const;

    void SearchBtnClick();
    void CheckBtnClick();
    void ExportBtnClick();
    void PrintBtnClick();
    void CareerBtnClick();

private:
    void buildFilters();
    void loadMore();
    void fill(QTreeWidgetItem* item);
    QTreeWidgetItem* entryItem(const ChangeEntry& entry, int count);
    QList<ChangeEntry> shownEntries();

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
    qint64 m_lastGroup = 0;
    bool m_complete = false;
};

// The window from the main menu, and for one person from the record window; both check the
// right 变更记录 first.
void openChangeHistory(QWidget* parent);
void openPersonHistory(QWidget* parent, const QString& bid);
