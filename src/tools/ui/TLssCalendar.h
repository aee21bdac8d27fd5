#pragma once

#include "tools/MonthViewFestivals.h"
#include "tools/ui/TLssCalColors.h"

#include <QDate>
#include <QWidget>

class QPainter;

// The painted month view of the perpetual calendar: a title band with four arrows, a band
// of weekday names and 6 × 7 day cells with lunar, solar-term and festival texts.
class TLssCalendar : public QWidget {
    Q_OBJECT
public:
    enum Arrow { NoArrow = -1, PreviousYear, PreviousMonth, NextMonth, NextYear };

    explicit TLssCalendar(QWidget* parent = nullptr);

    QDate Date() const;
    // Selects the day and shows its month; a day outside 1900 … 2100 is ignored.
    void SetDate(const QDate& date);

    TLssCalColors& colors();
    void setFestivals(const MonthViewFestivals& festivals);
    void setScales(double vertical, double horizontal);

    // Geometry, for painting, the mouse and tests.
    QRect titleRect() const;
    QRect weekRect() const;
    QRect cellRect(int index) const; // 0 … 41
    QRect arrowRect(Arrow arrow) const;
    int cellAt(const QPoint& point) const;
    Arrow arrowAt(const QPoint& point) const;
    QDate dayOfCell(int index) const;
    // What the hint window shows at a point; empty where it is hidden.
    QString hintAt(const QPoint& point) const;
    // A cell's texts in full, as painted (the festivals maybe cut short): day, lunar day, festivals.
    QString cellText(int index) const;

signals:
    void dateChanged(const QDate& date);
    void clicked(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintTitle(QPainter& painter);
    void paintWeekBand(QPainter& painter);
    struct CellFonts;
    CellFonts cellFonts() const;
    void paintCell(QPainter& painter, int index, const CellFonts& fonts);
    QColor dayColor(const QDate& day) const;
    int titleHeight() const;
    int weekHeight() const;
    void moveByArrow(Arrow arrow);

    QDate m_date;
    TLssCalColors m_colors;
    MonthViewFestivals m_festivals;
    double m_verticalScale = 4.0;
    double m_horizontalScale = 2.5;
};
