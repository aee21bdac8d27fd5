#pragma once

#include "lists/ReferenceList.h"

#include <QDialog>
#include <optional>

class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The editor of one reference list: the list with its count, add, modify, delete and export.
class ReferenceListWindow : public QDialog {
    Q_OBJECT
public:
    ReferenceListWindow(Database& db, const ReferenceListDef& def, QWidget* parent = nullptr);

private:
    void buildGrid();
    void buildToolBar(QLayout* layout);
    void load();
    void appendRow(const ReferenceEntry& entry);
    void selectSourceRow(int row);
    void updateFooter();
    // The selected row of the model, or -1.
    int currentSourceRow() const;
    std::optional<ReferenceEntry> currentEntry() const;

    void addClick();
    void modifyClick();
    void deleteClick();
    void exportClick();
    void entryAdded(const ReferenceEntry& entry);
    void entryRenamed(const ReferenceEntry& entry);

    ReferenceList m_list;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_sorted;
    QTableView* m_grid;
    QLabel* m_footer;
};
