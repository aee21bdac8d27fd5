#pragma once

#include <QDialog>
#include <vector>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Sets the rights of one operator at a time in a tree of all rights, grouped.
class Tfrmquanxian : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmquanxian(QWidget* parent = nullptr);

private:
    void buildTree();
    void loadOperators();
    void showRights(int row);
    void grant();
    std::vector<bool> tickedRights() const;

    QTableWidget* m_list;
    QTreeWidget* m_tree;
    std::vector<QTreeWidgetItem*> m_rightItems; // in the catalogue's order
};
