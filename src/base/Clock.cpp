#include "base/Clock.h"

#include <atomic>

namespace {

// Milliseconds added to the system clock; zero outside tests. Atomic because background
// workers read the date too.
std::atomic<qint64> g_offsetMs { 0 };

} // namespace

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    const qint64 offset = g_offsetMs.load(std::memory_order_relaxed);
    const QDateTime system = QDateTime::currentDateTime();
    return offset == 0 ? system : system.addMSecs(offset);
}

void Clock::setForTests(const QDateTime& moment)
{
    g_offsetMs.store(QDateTime::currentDateTime().msecsTo(moment), std::memory_order_relaxed);
}

void Clock::resetForTests()
{
    g_offsetMs.store(0, std::memory_order_relaxed);
}
