#pragma once

#include "grid/GridModel.h"
#include "records/ui/MainList.h"

class Database;

// The main list as the windows that work on it see it: current staff in a grid model (number
// column only), with the head count it was last told to show.
class StaffListStandIn : public MainList {
public:
    explicit StaffListStandIn(Database& db);

    QWidget* window() override;
    QString currentBID() const override;
    QStringList selectedBIDs() const override;
    int rowCount() override;
    QList<qint64> shownRowIds() override;
    QList<qint64> selectedRowIds() const override;
    int currentRow() const override;
    GridModel& model() override;
    void showStaff(const StaffFilter& filter) override;
    void refresh() override;
    void showAll() override;
    void rebuildTree() override;
    void updateHeadCount() override;
    void setListVisible(bool visible) override;
    bool isListVisible() const override;
    void setLunarLine(const QString& text) override;

    // Numbers of the listed rows in list order.
    QStringList numbers();
    int headCount() const;

private:
    GridModel m_model;
    int m_headCount = -1;
};
