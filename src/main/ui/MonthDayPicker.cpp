/*
 * Lays a read-only line edit over the text field of a date edit and rewrites it on each date
 * change. The full date, year included, stays in the QDateEdit beneath.
 */
#include "main/ui/MonthDayPicker.h"

#include <QLineEdit>

MonthDayPicker::MonthDayPicker(const QString& name, const QString& coverName, QWidget* parent)
    : QDateEdit(parent)
    , m_cover(new QLineEdit(this))
{
    setObjectName(name);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    m_cover->setObjectName(coverName);
    m_cover->setReadOnly(true);
    m_cover->setFrame(false);
    // Keeps keyboard focus out of the cover.
    m_cover->setFocusPolicy(Qt::NoFocus);
    connect(this, &QDateEdit::dateChanged, this, &MonthDayPicker::updateCover);
    // Needed once by hand, as no dateChanged signal has filled the cover yet.
    updateCover();
}

QLineEdit* MonthDayPicker::cover() const
{
    return m_cover;
}

void MonthDayPicker::updateCover()
{
    m_cover->setText(monthDayText(date()));
}

QString MonthDayPicker::monthDayText(const QDate& date)
{
    return QStringLiteral("%1 月%2 日").arg(date.month()).arg(date.day());
}

void MonthDayPicker::resizeEvent(QResizeEvent* event)
{
    QDateEdit::resizeEvent(event);
    // The spin box's own text field is exactly the part the cover hides.
    m_cover->setGeometry(lineEdit()->geometry());
    // Keeps the cover above the text field.
    m_cover->raise();
}
