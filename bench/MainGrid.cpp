/*
 * Puts the staff grid on screen and repaints it for a filter, and builds SQL that reads the same
 * columns as one query. The constructor gives the model its columns and footer before the view
 * applies them, and the query builders read the columns back from the model, so only visible ones
 * are queried.
 */
#include "MainGrid.h"

#include "grid/GridLayout.h"
#include "records/StaffFilter.h"

#include <QCoreApplication>
#include <algorithm>

MainGrid::MainGrid(Database& db)
    : m_model(db)
    , m_grid(&m_model)
{
    m_model.setColumns(GridLayout::gridColumns(GridLayout::load(db)));
    m_model.setFooter({ { QStringLiteral("BID"), GridFooterCell::Kind::Text, QStringLiteral("合计：") },
        { QStringLiteral("Name"), GridFooterCell::Kind::Count, {} } });
    m_grid.applyColumns();
    m_grid.resize(1100, 700);
    m_grid.show();
    QCoreApplication::processEvents();
}

void MainGrid::show(const StaffFilter& filter)
{
    m_model.setSource(filter.currentStaff());
    m_model.totalRowCount();
    m_grid.updateFooter();
    m_grid.grab();
}

void MainGrid::showEverything()
{
    show(StaffFilter::all());
    m_model.fetchAll();
    m_grid.grab();
}

QString MainGrid::sql(const QString& condition) const
{
    QStringList fields;
    for (const GridColumn& column : m_model.columns()) {
        if (column.visible)
            fields << column.field;
    }
    // Both arguments go in with one arg call, so a % in the condition is left alone; a condition
    // with a top-level "or" must come bracketed.
    return QStringLiteral("select id,%1 from baseinfo where %2sflz=0 order by id")
        .arg(fields.join(QLatin1Char(',')), condition.isEmpty() ? QString() : condition + QStringLiteral(" and "));
}

int MainGrid::shownColumnCount() const
{
    return int(std::count_if(
        m_model.columns().begin(), m_model.columns().end(), [](const GridColumn& c) { return c.visible; }));
}

QString MainGrid::rawSizeSql() const
{
    QStringList sizes;
    for (const GridColumn& column : m_model.columns()) {
        // The cast makes length count bytes rather than characters, and ifnull keeps one null from
        // making the whole row's sum null.
        if (column.visible)
            sizes << QStringLiteral("ifnull(length(cast(%1 as blob)),0)").arg(column.field);
    }
    return QStringLiteral("select sum(%1) from baseinfo where sflz=0").arg(sizes.join(QLatin1Char('+')));
}
