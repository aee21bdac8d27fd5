#include "stats/ui/StatsChartFiller.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLinearGradient>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

const QColor kColours[] = {
    QColor(0xe0, 0x40, 0x40),
    QColor(0x40, 0x80, 0xe0),
    QColor(0x40, 0xb0, 0x50),
    QColor(0xf0, 0xa0, 0x20),
    QColor(0x90, 0x50, 0xc0),
    QColor(0x20, 0xb0, 0xb0),
    QColor(0xd0, 0x60, 0xa0),
    QColor(0x80, 0x80, 0x30),
    QColor(0x60, 0x60, 0x60),
    QColor(0xa0, 0x50, 0x20),
    QColor(0x30, 0x50, 0x90),
    QColor(0x70, 0xc0, 0x90),
};

QBrush barBrush(int n)
{
    QColor colour = kColours[n % std::size(kColours)];
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour.darker(120));
    return QBrush(gradient);
}

// The category axis refuses empty and repeated labels, and a missing value and an empty text
// both read as nothing; invisible marks keep such bars apart.
QString axisLabel(const QString& label, const QStringList& taken)
{
    QString unique = label;
    while (unique.isEmpty() || taken.contains(unique))
        unique += QChar(0x200B);
    return unique;
}

// Whole head counts on a 1-2-5 scale: at most about ten gridlines, never a fractional step.
qreal tickInterval(qint64 highest)
{
    for (qint64 power = 1;; power *= 10) {
        for (qint64 multiplier : { 1, 2, 5 }) {
            if (highest / (multiplier * power) <= 10)
                return qreal(multiplier * power);
        }
    }
}

} // namespace

void StatsChartFiller::clear(QChart& chart)
{
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

void StatsChartFiller::fill(QChart& chart, const std::vector<StatGroup>& groups)
{
    clear(chart);
    // One set per group, holding a value only at its own place, gives every bar its own
    // colour and its own legend entry.
    auto* series = new QStackedBarSeries;
    QStringList labels;
    qint64 highest = 0;
    for (int n = 0; n < int(groups.size()); ++n) {
        const StatGroup& group = groups[n];
        auto* bar = new QBarSet(QStringLiteral("%1  %2").arg(group.label).arg(group.count));
        for (int place = 0; place <= n; ++place)
            bar->append(place == n ? qreal(group.count) : 0.0);
        bar->setBrush(barBrush(n));
        bar->setPen(QPen(Qt::NoPen));
        series->append(bar);
        labels.append(axisLabel(group.label, labels));
        highest = std::max(highest, group.count);
    }
    series->setBarWidth(0.7);
    chart.addSeries(series);

    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setTitleText(QStringLiteral("类型"));
    chart.addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);

    auto* counts = new QValueAxis;
    counts->setTitleText(QStringLiteral("人数"));
    counts->setLabelFormat(QStringLiteral("%g"));
    qreal step = tickInterval(highest);
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(step);
    counts->setRange(0, std::max<qreal>(step, std::ceil(qreal(highest) / step) * step));
    chart.addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);

    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignRight);
}
