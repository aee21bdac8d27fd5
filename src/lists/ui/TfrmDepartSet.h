#pragma once

#include "lists/DepartmentTree.h"
#include "lists/ui/ListCommands.h"

#include <QDialog>
#include <optional>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

// The department tree: edits it, or hands a picked department's path to the window that asked.
class TfrmDepartSet : public QDialog {
    Q_OBJECT
public:
    // Without a caller the window edits the tree; with one it picks a department.
    TfrmDepartSet(Database& db, std::optional<DeptPickCaller> caller, QWidget* parent = nullptr);

    std::optional<QString> pickedPath() const;

private:
    void buildUi();
    QAction* addAction(const char* name, const QString& text, void (TfrmDepartSet::*slot)());
    void loadTree();
    void loadChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const Department& row);
    QTreeWidgetItem* selectedNode() const;
    bool isRoot(const QTreeWidgetItem* item) const;
    static int levelOf(const QTreeWidgetItem* item);
    static qint64 idOf(const QTreeWidgetItem* item);
    bool tableIsEmpty(const QString& text);

    void addClick();
    void modifyClick();
    void deleteClick();
    void selectClick();

    DepartmentTree m_tree;
    std::optional<DeptPickCaller> m_caller;
    std::optional<QString> m_picked;
    QTreeWidget* m_view;
    QTreeWidgetItem* m_root = nullptr;
};
