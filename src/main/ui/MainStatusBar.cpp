/*
 * Fills the status bar with a row of numbered labels and a separate archive label at the right
 * end. The show methods write to fixed panel numbers through setPanel, and a one-second timer
 * keeps the clock panel current.
 */
#include "main/ui/MainStatusBar.h"

#include <QDate>
#include <QLabel>
#include <QTime>
#include <QTimer>

namespace {
// One label is made per entry, so the length of this array sets the number of panels.
const int kWidths[] = { 150, 400, 90, 90, 90, 80, 300 };
}

MainStatusBar::MainStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_archive(new QLabel(this))
    , m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    for (int i = 0; i < int(std::size(kWidths)); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(kWidths[i]);
        label->setFrameStyle(QFrame::Panel | (i == 0 ? QFrame::Raised : QFrame::Sunken));
        if (i >= 1 && i <= 5)
            label->setAlignment(Qt::AlignCenter);
        addWidget(label, i == 6 ? 1 : 0);
        m_panels.push_back(label);
    }
    m_archive->setObjectName(QStringLiteral("ArchivePanel"));
    m_archive->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Permanent widgets stay visible while a temporary status message covers the ordinary panels.
    addPermanentWidget(m_archive);
    connect(m_clock, &QTimer::timeout, this, &MainStatusBar::tick);
    m_clock->start(1000);
    // Shows the time at once; the timer first fires after a second.
    tick();
}

void MainStatusBar::setPanel(int panel, const QString& text)
{
    // A panel number out of range is ignored here, and panelText answers it with an empty string.
    if (panel >= 0 && panel < int(m_panels.size()))
        m_panels[panel]->setText(text);
}

QString MainStatusBar::panelText(int panel) const
{
    return panel >= 0 && panel < int(m_panels.size()) ? m_panels[panel]->text() : QString();
}

void MainStatusBar::showOperator(const QString& name)
{
    setPanel(0, QStringLiteral("当前操作员：") + name);
}

void MainStatusBar::showArchive(const QString& text, const QString& detail)
{
    m_archive->setText(text);
    m_archive->setToolTip(detail);
}

void MainStatusBar::showHeadCount(int count)
{
    setPanel(2, QStringLiteral("人数%1人").arg(count));
}

void MainStatusBar::showToday(const QDate& today)
{
    static const char* const kDays[] = { "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六" };
    setPanel(3, today.toString(QStringLiteral("yyyy-MM-dd")));
    // Qt counts Monday as 1 and Sunday as 7, so 7 % 7 = 0 picks the first entry, Sunday.
    setPanel(4, QString::fromUtf8(kDays[today.dayOfWeek() % 7]));
}

void MainStatusBar::tick()
{
    setPanel(5, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}
