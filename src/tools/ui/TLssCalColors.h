/*
 * Holds the default look of the month view, which the calendar reads afresh at each paint. Except
 * for dayFont, the point sizes are upper limits: the painter shrinks the text until it fits.
 */
#pragma once

#include <QColor>
#include <QFont>

// Colours and fonts of the month view.
struct TLssCalColors {
    QColor titleBack = QColor(0xE8, 0xEE, 0xF8);
    QFont titleFont = QFont(QStringLiteral("宋体"), 16, QFont::Bold);
    QColor weekBack = QColor(0xF4, 0xF6, 0xFA);
    QFont weekFont = QFont(QStringLiteral("宋体"), 12);
    QColor dayBack = Qt::white;
    // The size is replaced when painting, where the day numbers may grow to 28 points.
    QFont dayFont = QFont(QStringLiteral("Arial Black"), 14);
    QFont lunarFont = QFont(QStringLiteral("宋体"), 9);
    QFont festivalFont = QFont(QStringLiteral("宋体"), 8);
    QFont backMonthFont = QFont(QStringLiteral("Times New Roman"), 120, QFont::Bold);
    QColor backMonthColor = QColor(0xEE, 0xF0, 0xF4);
    QColor textColor = Qt::black;
    QColor festivalColor = QColor(0xB0, 0x30, 0x30);
    QColor arrowColor = QColor(0x30, 0x50, 0x90);
    QColor sundayColor = Qt::red;
    QColor saturdayColor = QColor(0x00, 0x80, 0x00);
    // For days of the neighbouring months, weekends included.
    QColor trailingColor = QColor(0xA8, 0xA8, 0xA8);
    QColor highlightBack = QColor(0x33, 0x66, 0xCC);
    QColor highlightText = Qt::white;
    QColor gridColor = QColor(0xD0, 0xD0, 0xD0);
    QColor borderColor = QColor(0x80, 0x80, 0x80);
    QColor termColor = QColor(0x00, 0x00, 0x80);
};
