#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TLssCalendar;

// The painted month view as assistive technology and outside tests see it: a table whose
// 42 cells carry each day's texts (day, lunar day, festivals in full) and its hint.
class CalendarAccessible : public QAccessibleWidget {
public:
    explicit CalendarAccessible(TLssCalendar* calendar);
    ~CalendarAccessible() override;

    // Makes Qt use this interface for every month view.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    TLssCalendar* calendar() const;

private:
    mutable QHash<int, QAccessible::Id> m_cells;
};
