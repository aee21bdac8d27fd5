/*
 * Presents the painted month view to Qt's accessibility layer as a table of cells. The factory
 * makes one table interface for a calendar, and the table creates its cells on demand, registers
 * them with Qt and keeps their ids, so an index leads to the same cell each time. The cells store
 * only their index and ask the calendar on every query, so they follow the month shown.
 */
#include "tools/ui/CalendarAccessible.h"

#include "tools/ui/TLssCalendar.h"

namespace {

// Must equal rows times columns of the calendar's grid, 6 * 7.
constexpr int kCells = 42;

// One day's cell. It uses the table through a plain pointer and so must not outlive it.
class CellAccessible : public QAccessibleInterface {
public:
    CellAccessible(CalendarAccessible* table, int index)
        : m_table(table)
        , m_index(index)
    {
    }

    bool isValid() const override
    {
        return m_table->isValid();
    }
    // A cell is only painted and has no QObject of its own.
    QObject* object() const override
    {
        return nullptr;
    }
    QWindow* window() const override
    {
        return m_table->window();
    }
    QAccessibleInterface* childAt(int, int) const override
    {
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_table;
    }
    QAccessibleInterface* child(int) const override
    {
        return nullptr;
    }
    int childCount() const override
    {
        return 0;
    }
    int indexOfChild(const QAccessibleInterface*) const override
    {
        return -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        TLssCalendar* calendar = m_table->calendar();
        if (kind == QAccessible::Name)
            return calendar->cellText(m_index);
        // The centre of a cell lies below the title band, so this yields the day's hint and never
        // an arrow's.
        if (kind == QAccessible::Description)
            return calendar->hintAt(calendar->cellRect(m_index).center());
        return {};
    }
    void setText(QAccessible::Text, const QString&) override
    {
    }
    QRect rect() const override
    {
        TLssCalendar* calendar = m_table->calendar();
        QRect cell = calendar->cellRect(m_index);
        // Accessibility clients expect screen coordinates.
        return QRect(calendar->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override
    {
        return QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        TLssCalendar* calendar = m_table->calendar();
        state.selected = calendar->dayOfCell(m_index) == calendar->Date();
        return state;
    }

private:
    CalendarAccessible* m_table;
    int m_index;
};

QAccessibleInterface* calendarFactory(const QString& className, QObject* object)
{
    // The widget test backs the cast below; a null result leaves the object to other factories.
    if (className == QLatin1String("TLssCalendar") && object && object->isWidgetType())
        return new CalendarAccessible(static_cast<TLssCalendar*>(object));
    return nullptr;
}

} // namespace

CalendarAccessible::CalendarAccessible(TLssCalendar* calendar)
    : QAccessibleWidget(calendar, QAccessible::Table)
{
}

CalendarAccessible::~CalendarAccessible()
{
    // Deletes the registered cells while the table they point to still exists.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void CalendarAccessible::install()
{
    // Each calendar's constructor calls this, but the factory needs installing just once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(calendarFactory);
        installed = true;
    }
}

int CalendarAccessible::childCount() const
{
    return kCells;
}

QAccessibleInterface* CalendarAccessible::child(int index) const
{
    if (index < 0 || index >= kCells)
        return nullptr;
    auto found = m_cells.constFind(index);
    if (found != m_cells.constEnd())
        return QAccessible::accessibleInterface(found.value());
    auto* cell = new CellAccessible(const_cast<CalendarAccessible*>(this), index);
    // The id is kept for later lookups and for the destructor.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int CalendarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

QAccessibleInterface* CalendarAccessible::childAt(int x, int y) const
{
    // Maps from screen to widget coordinates, which cellAt() works in.
    int cell = calendar()->cellAt(calendar()->mapFromGlobal(QPoint(x, y)));
    return cell >= 0 ? child(cell) : nullptr;
}

TLssCalendar* CalendarAccessible::calendar() const
{
    return static_cast<TLssCalendar*>(widget());
}
