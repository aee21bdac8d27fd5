/*
 * Stands in for the main list by keeping staff rows in a grid model and nothing on screen. The
 * constructor and showStaff() choose the rows by setting the model's source, and the counting and
 * listing methods read them back from that model. With no window there is no selection, so the
 * selection getters report nothing selected.
 */
#include "support/StaffListStandIn.h"

StaffListStandIn::StaffListStandIn(Database& db)
    : m_model(db)
{
    m_model.setColumns({ GridColumn { QStringLiteral("BID"), QStringLiteral("编号") } });
    m_model.setSource(StaffFilter::all().currentStaff());
}

QWidget* StaffListStandIn::window()
{
    return nullptr;
}

QString StaffListStandIn::currentBID() const
{
    return {};
}

QStringList StaffListStandIn::selectedBIDs() const
{
    return {};
}

int StaffListStandIn::rowCount()
{
    return m_model.totalRowCount();
}

// fetchAll() comes first because the loop runs to the model's rowCount(), whereas rowCount() of
// this class asks for the total.
QList<qint64> StaffListStandIn::shownRowIds()
{
    m_model.fetchAll();
    QList<qint64> ids;
    for (int row = 0; row < m_model.rowCount(); ++row)
        ids << m_model.rowKey(row);
    return ids;
}

QList<qint64> StaffListStandIn::selectedRowIds() const
{
    return {};
}

int StaffListStandIn::currentRow() const
{
    return -1;
}

void StaffListStandIn::showStaff(const StaffFilter& filter)
{
    m_model.setSource(filter.currentStaff());
}

void StaffListStandIn::refresh()
{
    m_model.refresh();
}

void StaffListStandIn::showAll()
{
    showStaff(StaffFilter::all());
}

void StaffListStandIn::rebuildTree()
{
}

// The count is stored, not computed on demand, so headCount() stays at -1 until the code under
// test calls this.
void StaffListStandIn::updateHeadCount()
{
    m_headCount = rowCount();
}

void StaffListStandIn::setListVisible(bool)
{
}

bool StaffListStandIn::isListVisible() const
{
    return true;
}

void StaffListStandIn::setLunarLine(const QString&)
{
}

GridModel& StaffListStandIn::model()
{
    return m_model;
}

QStringList StaffListStandIn::numbers()
{
    m_model.fetchAll();
    QStringList result;
    for (int row = 0; row < m_model.rowCount(); ++row)
        result << m_model.value(row, QStringLiteral("BID")).toString();
    return result;
}

int StaffListStandIn::headCount() const
{
    return m_headCount;
}
