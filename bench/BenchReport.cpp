/*
 * Turns figure results into text on standard output. print() writes a table for people, with cells
 * from amount() and verdict(), and then the lines for scripts from benchLine() and failureLine().
 * The status decides the path: a measured figure shows its numbers and gets a BENCH line, while
 * another leaves the number cells blank and is named again in a closing summary.
 */
#include "BenchReport.h"

#include <QTextStream>
#include <cstdio>

namespace {

// The value is in bytes or in seconds, as r.bytes says. Times under a second are shown in
// milliseconds: 0.0123 gives 12.3 ms, 1.5 gives 1.50 s.
QString amount(const FigureResult& r, double value)
{
    if (r.bytes)
        return QStringLiteral("%1 MB").arg(value / 1e6, 0, 'f', 1);
    return value < 1 ? QStringLiteral("%1 ms").arg(value * 1000, 0, 'f', 1)
                     : QStringLiteral("%1 s").arg(value, 0, 'f', 2);
}

QString verdict(const FigureResult& r)
{
    switch (r.status) {
    case FigureResult::Status::Measured:
        if (r.goal <= 0)
            return QStringLiteral("info");
        // The limit is absolute, in seconds, and comes before the ratio: with a limit of 0.1 a
        // time of 0.12 is missed however good its ratio is. Without a goal the limit isn't looked
        // at.
        if (r.limit > 0 && r.ours > r.limit)
            return QStringLiteral("MISSED (over %1 ms)").arg(r.limit * 1000, 0, 'f', 0);
        return r.ratio() <= r.goal ? QStringLiteral("ok") : QStringLiteral("MISSED");
    case FigureResult::Status::Failed:
        return QStringLiteral("FAILED");
    }
    return {};
}

} // namespace

QString BenchReport::failureLine(const FigureResult& r)
{
    return QStringLiteral("FAILED %1: not measured: %2").arg(r.name, r.note);
}

QString BenchReport::benchLine(const FigureResult& r)
{
    // Unlike the table, no units and no scaling: whole bytes, or seconds to the microsecond.
    QString ours = r.bytes ? QString::number(qint64(r.ours)) : QString::number(r.ours, 'f', 6);
    QString base = r.bytes ? QString::number(qint64(r.base)) : QString::number(r.base, 'f', 6);
    QString line = QStringLiteral("BENCH %1 ours=%2 base=%3 ratio=%4 goal=%5")
                       .arg(r.name, ours, base, QString::number(r.ratio(), 'f', 3),
                           r.goal > 0 ? QString::number(r.goal) : QStringLiteral("info"));
    if (r.limit > 0)
        line += QStringLiteral(" limit=%1").arg(r.limit, 0, 'f', 3);
    return line;
}

void BenchReport::print(const std::vector<FigureResult>& results)
{
    QTextStream out(stdout);
    out << '\n'
        << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(QStringLiteral("figure"), -48)
               .arg(QStringLiteral("ours"), 11)
               .arg(QStringLiteral("baseline"), 11)
               .arg(QStringLiteral("ratio"), 7)
               .arg(QStringLiteral("goal"), 6)
               .arg(QStringLiteral("verdict"));
    out << QString(92, QLatin1Char('-')) << '\n';
    for (const FigureResult& r : results) {
        bool measured = r.status == FigureResult::Status::Measured;
        // A negative width pads on the right, so titles align left and numbers right.
        out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(r.title, -48)
                   .arg(measured ? amount(r, r.ours) : QString(), 11)
                   .arg(measured ? amount(r, r.base) : QString(), 11)
                   .arg(measured ? QString::number(r.ratio(), 'f', 2) : QString(), 7)
                   .arg(r.goal > 0 ? QStringLiteral("<=") + QString::number(r.goal) : QStringLiteral("-"), 6)
                   .arg(verdict(r));
        if (!r.note.isEmpty())
            out << QStringLiteral("    ") << (measured ? r.note : failureLine(r)) << '\n';
    }
    out << '\n';
    QStringList failures;
    for (const FigureResult& r : results) {
        if (r.status == FigureResult::Status::Measured)
            out << benchLine(r) << '\n';
        else
            failures << r.name;
    }
    // A second pass, so that the FAILED lines stand together after the BENCH lines.
    for (const FigureResult& r : results) {
        if (r.status != FigureResult::Status::Measured)
            out << failureLine(r) << '\n';
    }
    if (!failures.isEmpty())
        out << QStringLiteral("\nThe bench FAILED: %1 of %2 figures not measured (%3).\n")
                   .arg(failures.size())
                   .arg(results.size())
                   .arg(failures.join(QStringLiteral(", ")));
    out.flush();
}
