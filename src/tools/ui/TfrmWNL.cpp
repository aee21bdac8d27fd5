/*
 * Fills a dialog with one month view. Each show event moves the view to the current day, and both
 * show and resize events set its fonts again.
 */
#include "tools/ui/TfrmWNL.h"

#include "base/Clock.h"
#include "tools/ui/TLssCalendar.h"

#include <QVBoxLayout>

TfrmWNL::TfrmWNL(QWidget* parent)
    : QDialog(parent)
    , m_calendar(new TLssCalendar(this))
{
    setObjectName(QStringLiteral("TfrmWNL"));
    setWindowTitle(QStringLiteral("万年历查询"));
    m_calendar->setScales(4.0, 2.5);
    m_calendar->setAccessibleName(QStringLiteral("万年历"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    resize(760, 600);
}

TLssCalendar* TfrmWNL::calendar() const
{
    return m_calendar;
}

void TfrmWNL::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_calendar->SetDate(Clock::today());
    setFontSizes();
    m_calendar->setFocus();
}

void TfrmWNL::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    setFontSizes();
}

void TfrmWNL::setFontSizes()
{
    m_calendar->colors().weekFont.setPointSize(18);
    m_calendar->colors().lunarFont.setPointSize(12);
    // QFont setters tell no widget about a change, so the repaint is asked for here.
    m_calendar->update();
}
