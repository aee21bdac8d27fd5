#pragma once

#include <QDate>
#include <QString>

// How often part occurs in text, case-sensitive, without overlap.
int CountSubstring(const QString& text, const QString& part);

// Input rule kept from the paper forms: some fields may not contain a single quote.
bool containsQuote(const QString& text);

// Dates are stored and compared as text yyyy-mm-dd; birthdays compare the mm-dd part.
QString toStoredDate(const QDate& date);
QDate fromStoredDate(const QString& text);
QString toMonthDay(const QDate& date);
