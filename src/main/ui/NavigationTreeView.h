#pragma once

#include "db/DatabaseSource.h"
#include "records/StaffFilter.h"

#include <QTreeWidget>

// The category tree on the left of the main window. Department nodes (text with the marker
// blank) load their sub-departments each time they are expanded.
class NavigationTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit NavigationTreeView(QWidget* parent = nullptr);

    // Clears and builds the tree; selects and expands the department category without
    // announcing a filter (the caller lists the staff). Throws DbError.
    void build(const DatabaseSource& connection, const QString& title);
    // The filter a node stands for.
    static StaffFilter filterFor(const QTreeWidgetItem* item);
    static int depthOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* findPath(const QStringList& texts) const; // trimmed texts from the root down

signals:
    void filterChosen(const StaffFilter& filter);

private:
    void loadChildren(QTreeWidgetItem* item);
    void chooseCurrent();
    QTreeWidgetItem* addDepartment(QTreeWidgetItem* parent, const QString& name, bool hasChildren);

    DatabaseSource m_connection;
    bool m_building = false;
};
