/*
 * Paints one month as a title band, a weekday band and 6 × 7 day cells, and moves the selected
 * date by keys, mouse and title arrows. m_date is both the selected day and what decides which
 * month is shown. Its changes go through SetDate, which checks the range, repaints and emits
 * dateChanged. Positions are worked out afresh from the widget's size and the two scales, and
 * painting and hit testing share those rectangles, so a change to one of them moves both the
 * picture and the clickable area.
 */
#include "tools/ui/TLssCalendar.h"

#include "base/Clock.h"
#include "tools/CalendarDay.h"
#include "tools/LunarCalendar.h"
#include "tools/ui/CalendarAccessible.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 6;
// Heights in units: the title band takes 1.5, the week band 1, each row of days the vertical scale.
constexpr double kTitleUnits = 1.5;
constexpr double kWeekUnits = 1.0;

// The largest point size from 5 up to maxSize at which text fits into box.
int fittingSize(QFont font, const QString& text, const QSize& box, int maxSize)
{
    // Also the answer when even size 5 does not fit or maxSize is below 5, so callers always get a
    // usable point size. The search stops at the first size that is too large.
    int best = 5;
    for (int size = 5; size <= maxSize; ++size) {
        font.setPointSize(size);
        const QSize needed = QFontMetrics(font).size(Qt::TextSingleLine, text);
        if (needed.width() > box.width() || needed.height() > box.height())
            break;
        best = size;
    }
    return best;
}

QFont sized(QFont font, int size)
{
    font.setPointSize(size);
    return font;
}

} // namespace

// Fonts already reduced to fit, worked out once per repaint and handed to each paintCell call, so
// the trial of sizes is not repeated for all 42 cells.
struct TLssCalendar::CellFonts {
    QFont day;
    QFont lunar;
    QFont festival;
};

TLssCalendar::TLssCalendar(QWidget* parent)
    : QWidget(parent)
    , m_date(Clock::today())
    , m_festivals(MonthViewFestivals::standard())
{
    setObjectName(QStringLiteral("TLssCalendar"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and a visible hint would
    // not follow the pointer.
    setMouseTracking(true);
    setMinimumSize(420, 320);
    CalendarAccessible::install();
}

QDate TLssCalendar::Date() const
{
    return m_date;
}

// An invalid date, one outside 1900 to 2100 or the date already set is dropped without a repaint
// or signal. From 2100-12-15, Page Down asks for 2101-01-15 and nothing changes.
void TLssCalendar::SetDate(const QDate& date)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 2100 || date == m_date)
        return;
    m_date = date;
    update();
    emit dateChanged(m_date);
}

// A change made through this reference does not repaint by itself, unlike setFestivals and
// setScales.
TLssCalColors& TLssCalendar::colors()
{
    return m_colors;
}

void TLssCalendar::setFestivals(const MonthViewFestivals& festivals)
{
    m_festivals = festivals;
    update();
}

// Both values must be above zero: the horizontal one is a divisor in arrowRect, the vertical one
// is part of the divisor for the band heights.
void TLssCalendar::setScales(double vertical, double horizontal)
{
    m_verticalScale = vertical;
    m_horizontalScale = horizontal;
    update();
}

// With a vertical scale of 2 the units add up to 1.5 + 1 + 6 × 2 = 14.5. A height of 435 then
// gives a title of 45, a week band of 30 and 360 for the days, 60 a row.
int TLssCalendar::titleHeight() const
{
    return int(height() * kTitleUnits / (kTitleUnits + kWeekUnits + kRows * m_verticalScale));
}

int TLssCalendar::weekHeight() const
{
    return int(height() * kWeekUnits / (kTitleUnits + kWeekUnits + kRows * m_verticalScale));
}

QRect TLssCalendar::titleRect() const
{
    return QRect(0, 0, width(), titleHeight());
}

QRect TLssCalendar::weekRect() const
{
    return QRect(0, titleHeight(), width(), weekHeight());
}

// Each edge is multiplied first and divided last, and neighbours compute their common edge the
// same way, so leftover pixels are spread without gaps or overlaps. At width 500 the first columns
// start at 0, 71, 142 and 214, which makes them 71, 71 and 72 wide.
QRect TLssCalendar::cellRect(int index) const
{
    const int top = titleHeight() + weekHeight();
    const int row = index / kColumns;
    const int column = index % kColumns;
    const int left = column * width() / kColumns;
    const int right = (column + 1) * width() / kColumns;
    const int rowTop = top + row * (height() - top) / kRows;
    const int rowBottom = top + (row + 1) * (height() - top) / kRows;
    return QRect(left, rowTop, right - left, rowBottom - rowTop);
}

// Year arrows sit at the outer ends, month arrows just inside them. At width 700 and a horizontal
// scale of 2 each is 50 wide, starting at 0, 50, 600 and 650. NoArrow gives an empty rectangle.
QRect TLssCalendar::arrowRect(Arrow arrow) const
{
    // An arrow is as wide as a column shrunk by the horizontal scale.
    const int arrowWidth = int(width() / kColumns / m_horizontalScale);
    const int height = titleHeight();
    switch (arrow) {
    case PreviousYear:
        return QRect(0, 0, arrowWidth, height);
    case PreviousMonth:
        return QRect(arrowWidth, 0, arrowWidth, height);
    case NextMonth:
        return QRect(width() - 2 * arrowWidth, 0, arrowWidth, height);
    case NextYear:
        return QRect(width() - arrowWidth, 0, arrowWidth, height);
    case NoArrow:
        break;
    }
    return {};
}

// Gives -1 for points in the title and week band, which the callers must test before they use the
// index.
int TLssCalendar::cellAt(const QPoint& point) const
{
    for (int index = 0; index < kRows * kColumns; ++index) {
        if (cellRect(index).contains(point))
            return index;
    }
    return -1;
}

TLssCalendar::Arrow TLssCalendar::arrowAt(const QPoint& point) const
{
    for (Arrow arrow : { PreviousYear, PreviousMonth, NextMonth, NextYear }) {
        if (arrowRect(arrow).contains(point))
            return arrow;
    }
    return NoArrow;
}

// Only the month of m_date matters here, so selecting another day of that month leaves the cells
// in place. For May 2019, cell 0 is Sunday 28 April and cell 3 is 1 May.
QDate TLssCalendar::dayOfCell(int index) const
{
    return CalendarDay::firstCell(m_date).addDays(index);
}

// The Arrow value indexes this list, the symbols in paintTitle and the steps in moveByArrow, so
// all three must keep the order previous year, previous month, next month, next year. The title
// between the arrows and the week band give an empty hint.
QString TLssCalendar::hintAt(const QPoint& point) const
{
    static const QStringList arrowHints
        = { QStringLiteral("上一年"), QStringLiteral("上一月"), QStringLiteral("下一月"), QStringLiteral("下一年") };
    const Arrow arrow = arrowAt(point);
    if (arrow != NoArrow)
        return arrowHints[arrow];
    const int cell = cellAt(point);
    if (cell < 0)
        return {};
    return CalendarDay::hintText(dayOfCell(cell), m_festivals);
}

// Takes its parts from the same CalendarDay calls as paintCell but never shortens the festivals;
// keep the two in step.
QString TLssCalendar::cellText(int index) const
{
    const QDate day = dayOfCell(index);
    QStringList texts { QString::number(day.day()), CalendarDay::lunarPlaceText(day) };
    const QString feast = CalendarDay::festivalText(day, m_festivals);
    if (!feast.isEmpty())
        texts << feast;
    return texts.join(QLatin1Char(' '));
}

// addMonths cuts the day to the length of the target month: one month back from 2019-03-31 is
// 2019-02-28, and a month forward again gives 03-28, not 03-31.
void TLssCalendar::moveByArrow(Arrow arrow)
{
    static const int months[] = { -12, -1, 1, 12 };
    if (arrow != NoArrow)
        SetDate(m_date.addMonths(months[arrow]));
}

// Handled keys are accepted even when SetDate drops the new date at the end of the range. Unknown
// keys return early through the base class, which decides whether they are passed on.
void TLssCalendar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        SetDate(m_date.addMonths(-1));
        break;
    case Qt::Key_PageDown:
        SetDate(m_date.addMonths(1));
        break;
    case Qt::Key_Home:
        SetDate(QDate(m_date.year(), m_date.month(), 1));
        break;
    case Qt::Key_End:
        SetDate(QDate(m_date.year(), m_date.month(), m_date.daysInMonth()));
        break;
    case Qt::Key_Left:
        SetDate(m_date.addDays(-1));
        break;
    case Qt::Key_Right:
        SetDate(m_date.addDays(1));
        break;
    case Qt::Key_Up:
        SetDate(m_date.addDays(-7));
        break;
    case Qt::Key_Down:
        SetDate(m_date.addDays(7));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit clicked(m_date);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// A press on an arrow changes the month without emitting clicked. On a cell the date is set first,
// so clicked comes after any dateChanged, and it also comes when the day was already selected.
// Choosing a day of a neighbouring month turns the page.
void TLssCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus();
    const Arrow arrow = arrowAt(event->position().toPoint());
    if (arrow != NoArrow) {
        moveByArrow(arrow);
        return;
    }
    const int cell = cellAt(event->position().toPoint());
    if (cell >= 0) {
        SetDate(dayOfCell(cell));
        emit clicked(m_date);
    }
}

void TLssCalendar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        const int cell = cellAt(point);
        // Dragging stays within the month shown, so the cells do not move under the mouse.
        if (cell >= 0 && dayOfCell(cell).month() == m_date.month())
            SetDate(dayOfCell(cell));
    }
    // Only updates a hint that is already showing; the first one is opened by the tooltip event in
    // event().
    if (QToolTip::isVisible()) {
        const QString hint = hintAt(point);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    }
}

bool TLssCalendar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = hintAt(help->pos());
    if (hint.isEmpty()) {
        QToolTip::hideText();
        // Tells Qt that the request was not used here, although the function returns true.
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), hint, this);
    }
    return true;
}

// The order matters: background, large month number, bands, then cells. Cells paint no background
// of their own except for the selected day, which is why the month number shows through behind the
// days.
void TLssCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect days(0, titleHeight() + weekHeight(), width(), height() - titleHeight() - weekHeight());
    painter.fillRect(days, m_colors.dayBack);
    const QString month = QString::number(m_date.month());
    painter.setFont(sized(m_colors.backMonthFont,
        fittingSize(m_colors.backMonthFont, month, days.size() * 0.8, m_colors.backMonthFont.pointSize())));
    painter.setPen(m_colors.backMonthColor);
    painter.drawText(days, Qt::AlignCenter, month);
    paintTitle(painter);
    paintWeekBand(painter);
    const CellFonts fonts = cellFonts();
    for (int index = 0; index < kRows * kColumns; ++index)
        paintCell(painter, index, fonts);
}

void TLssCalendar::paintTitle(QPainter& painter)
{
    const QRect band = titleRect();
    painter.fillRect(band, m_colors.titleBack);
    const QString title = CalendarDay::titleText(m_date, false);
    const int size = fittingSize(m_colors.titleFont, title, band.size() - QSize(0, 4), m_colors.titleFont.pointSize());
    painter.setFont(sized(m_colors.titleFont, size));
    painter.setPen(m_colors.textColor);
    painter.drawText(band, Qt::AlignCenter, title);
    static const QStringList arrows
        = { QStringLiteral("《"), QStringLiteral("〈"), QStringLiteral("〉"), QStringLiteral("》") };
    // Arrows take three fifths of the fitted title size but never less than 5: a title of 20 gives
    // 12, a title of 8 gives 4 and is raised to 5.
    painter.setFont(sized(m_colors.titleFont, qMax(5, size * 3 / 5)));
    painter.setPen(m_colors.arrowColor);
    for (Arrow arrow : { PreviousYear, PreviousMonth, NextMonth, NextYear })
        painter.drawText(arrowRect(arrow), Qt::AlignCenter, arrows[arrow]);
}

void TLssCalendar::paintWeekBand(QPainter& painter)
{
    const QRect band = weekRect();
    painter.fillRect(band, m_colors.weekBack);
    const QSize column(band.width() / kColumns - 4, band.height() - 2);
    const int size = fittingSize(m_colors.weekFont, CalendarDay::weekdayName(0), column, m_colors.weekFont.pointSize());
    painter.setFont(sized(m_colors.weekFont, size));
    for (int day = 0; day < kColumns; ++day) {
        // Takes left edge and width from the first row of day cells, so the weekday names line up
        // with the columns below despite uneven rounding.
        const QRect cell(cellRect(day).left(), band.top(), cellRect(day).width(), band.height());
        painter.setPen(day == 0 ? m_colors.sundayColor : day == 6 ? m_colors.saturdayColor : m_colors.textColor);
        painter.drawText(cell, Qt::AlignCenter, CalendarDay::weekdayName(day));
    }
    painter.setPen(m_colors.gridColor);
    painter.drawLine(band.bottomLeft(), band.bottomRight());
}

// The first match wins, so a Sunday of a neighbouring month gets the trailing colour, not the
// Sunday colour.
QColor TLssCalendar::dayColor(const QDate& day) const
{
    if (day.month() != m_date.month())
        return m_colors.trailingColor;
    if (day.dayOfWeek() == Qt::Sunday)
        return m_colors.sundayColor;
    if (day.dayOfWeek() == Qt::Saturday)
        return m_colors.saturdayColor;
    return m_colors.textColor;
}

// One size for each kind of text across all cells, so that the cells look alike.
TLssCalendar::CellFonts TLssCalendar::cellFonts() const
{
    // The first cell stands for all, and sample texts stand for the real ones. A 70 × 60 cell
    // gives boxes of 28 × 30 for the number, 35 × 30 for the lunar text and 70 × 20 for festivals.
    // The number may grow to 28 whatever its font's own size; the others stop at theirs.
    const QSize cell = cellRect(0).size();
    const QSize numberBox(cell.width() * 2 / 5, cell.height() / 2);
    const QSize lunarBox(cell.width() / 2, cell.height() / 2);
    const QSize festivalBox(cell.width(), cell.height() / 3);
    return { sized(m_colors.dayFont, fittingSize(m_colors.dayFont, QStringLiteral("30"), numberBox, 28)),
        sized(m_colors.lunarFont,
            fittingSize(m_colors.lunarFont, QStringLiteral("闰十一月"), lunarBox, m_colors.lunarFont.pointSize())),
        sized(m_colors.festivalFont,
            fittingSize(
                m_colors.festivalFont, QStringLiteral("春节"), festivalBox, m_colors.festivalFont.pointSize())) };
}

// Paints from back to front: highlight, texts, focus frame, today's frame. The upper three fifths
// hold the day number on the left and the lunar text on the right, the rest holds the festivals.
void TLssCalendar::paintCell(QPainter& painter, int index, const CellFonts& fonts)
{
    const QRect cell = cellRect(index);
    const QDate day = dayOfCell(index);
    const bool selected = day == m_date;
    if (selected)
        painter.fillRect(cell.adjusted(1, 1, -1, -1), m_colors.highlightBack);
    const QRect inner = cell.adjusted(4, 2, -4, -2);
    const QRect upper(inner.left(), inner.top(), inner.width(), inner.height() * 3 / 5);
    const QRect lower(inner.left(), upper.bottom(), inner.width(), inner.bottom() - upper.bottom());

    painter.setFont(fonts.day);
    painter.setPen(selected ? m_colors.highlightText : dayColor(day));
    painter.drawText(upper, Qt::AlignLeft | Qt::AlignVCenter, QString::number(day.day()));

    const QString lunar = CalendarDay::lunarPlaceText(day);
    painter.setFont(fonts.lunar);
    const bool foreign = day.month() != m_date.month();
    // Selection outranks a neighbouring month, which outranks a solar term, so a term day loses
    // its own colour in the first two cases.
    painter.setPen(selected               ? m_colors.highlightText
            : foreign                     ? m_colors.trailingColor
            : CalendarDay::isTermDay(day) ? m_colors.termColor
                                          : m_colors.textColor);
    painter.drawText(upper, Qt::AlignRight | Qt::AlignVCenter, lunar);

    const QString feast = CalendarDay::festivalText(day, m_festivals);
    if (!feast.isEmpty()) {
        painter.setFont(fonts.festival);
        painter.setPen(selected ? m_colors.highlightText : foreign ? m_colors.trailingColor : m_colors.festivalColor);
        // The font was fitted to a two-character sample, so longer festival lines are cut with an
        // ellipsis here; hintText is given the same day and festivals when the pointer rests on
        // the cell.
        painter.drawText(lower, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(feast, Qt::ElideRight, lower.width()));
    }
    if (selected) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = cell.adjusted(2, 2, -2, -2);
        focus.backgroundColor = m_colors.highlightBack;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    // Drawn last so that today stays marked even when it is the selected day; the inset keeps the
    // two-pixel pen inside the cell.
    if (day == Clock::today()) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
}
