#include "stats/ui/StatsChartFiller.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QLinearGradient>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

const qreal kHalfBarWidth = 0.35;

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

// The category axis refuses a repeated label, and a missing value and an empty text both read
// as nothing; invisible marks keep such bars apart.
QString axisLabel(const QString& label, const QStringList& taken)
{
    QString unique = label;
    while (taken.contains(unique))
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

// Axis titles are measured with the title font; with a Latin default font the Chinese glyphs
// come from a taller fallback font and the upright title of the count axis gets cut off.
void useChineseTitleFont(QAbstractAxis& axis)
{
    QFont font = axis.titleFont();
    font.setFamilies({ QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei") });
    axis.setTitleFont(font);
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
    auto* categories = new QCategoryAxis;
    categories->setTitleText(QStringLiteral("类型"));
    useChineseTitleFont(*categories);
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    categories->setGridLineVisible(false);
    categories->setRange(-0.5, std::max(0.5, groups.size() - 0.5));
    chart.addAxis(categories, Qt::AlignBottom);

    qint64 highest = 0;
    for (const StatGroup& group : groups)
        highest = std::max(highest, group.count);
    auto* counts = new QValueAxis;
    counts->setTitleText(QStringLiteral("人数"));
    useChineseTitleFont(*counts);
    counts->setLabelFormat(QStringLiteral("%g"));
    qreal step = tickInterval(highest);
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(step);
    counts->setRange(0, std::max<qreal>(step, std::ceil(qreal(highest) / step) * step));
    chart.addAxis(counts, Qt::AlignLeft);

    // Each bar is a series of its own, so that it has its own colour and its own legend
    // entry; the cost grows with the number of bars only.
    QStringList labels;
    for (int n = 0; n < int(groups.size()); ++n) {
        const StatGroup& group = groups[n];
        chart.addSeries(bar(n, group));
        chart.series().last()->attachAxis(categories);
        chart.series().last()->attachAxis(counts);
        labels.append(axisLabel(group.label, labels));
        categories->append(labels.last(), n);
    }
    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignRight);
}

QAreaSeries* StatsChartFiller::bar(int n, const StatGroup& group)
{
    auto* top = new QLineSeries;
    top->append(n - kHalfBarWidth, qreal(group.count));
    top->append(n + kHalfBarWidth, qreal(group.count));
    auto* bottom = new QLineSeries;
    bottom->append(n - kHalfBarWidth, 0);
    bottom->append(n + kHalfBarWidth, 0);
    auto* area = new QAreaSeries(top, bottom);
    top->setParent(area);
    bottom->setParent(area);
    area->setName(QStringLiteral("%1  %2").arg(group.label).arg(group.count));
    area->setBrush(barBrush(n));
    area->setPen(QPen(Qt::NoPen));
    return area;
}
