#pragma once

#include <QDate>
#include <QString>

// One cell of a written sheet: text, a real date (shown yyyy-mm-dd), a number, or an amount
// of money in exact units of 1/10000.
class SheetCell {
public:
    enum class Kind { Empty, Text, Date, Number, Money };

    SheetCell() = default;
    static SheetCell text(const QString& text);
    static SheetCell date(const QDate& date);
    static SheetCell number(double number);
    static SheetCell money(qint64 units);

    Kind kind() const;
    QString textValue() const;
    QDate dateValue() const;
    double numberValue() const;
    qint64 moneyUnits() const;

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    QDate m_date;
    double m_number = 0;
    qint64 m_units = 0;
};
