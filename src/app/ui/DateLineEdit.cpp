/*
 * A line edit for dates with a button that drops down a calendar. The calendar opens on the typed
 * date, and a click in it writes the date back as text and reports the edit as finished, so
 * listeners handle a picked date like a typed one.
 */
#include "app/ui/DateLineEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QStyle>

namespace {

QDate shownDate(const QString& text)
{
    QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

DateLineEdit::DateLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("选择日期"));
    connect(drop, &QAction::triggered, this, &DateLineEdit::showCalendar);
}

void DateLineEdit::showCalendar()
{
    // Built on first use and then kept; its object name is taken from the edit's name at that
    // moment.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(objectName() + QStringLiteral("Calendar"));
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
            setText(date.toString(QStringLiteral("yyyy-MM-dd")));
            m_calendar->hide();
            setFocus();
            // setText does not emit this signal itself.
            emit editingFinished();
        });
    }
    m_calendar->setSelectedDate(shownDate(text()));
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}
