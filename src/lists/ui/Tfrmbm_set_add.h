#pragma once

#include "lists/DepartmentTree.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// Names a new department or renames one.
class Tfrmbm_set_add : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    struct Request {
        Mode mode = Mode::Add;
        qint64 targetId = 0; // add: the parent row (0 = top level); modify: the row renamed
        int level = 0; // tree level of the selected node (0 = the root)
        QString parentName; // shown above the name box
        QString nodeKey; // parent name, "/", name of the node concerned
        QString oldName; // modify only
    };

    Tfrmbm_set_add(DepartmentTree& tree, const Request& request, QWidget* parent = nullptr);

    // The row as stored, once the dialog was accepted.
    Department saved() const;

private:
    void buildUi();
    void saveClick();
    QString duplicateText() const;

    DepartmentTree& m_tree;
    Request m_request;
    Department m_saved;
    QLabel* m_parentName;
    QLabel* m_nodeKey;
    QLabel* m_level;
    QLineEdit* m_name;
};
