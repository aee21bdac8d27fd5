/*
 * Builds cells through named constructors that set the kind and the one value belonging to it; a
 * getter for another kind returns just a default, so kind() is asked first.
 */
#include "sheet/SheetCell.h"

SheetCell SheetCell::text(const QString& text)
{
    SheetCell cell;
    cell.m_kind = Kind::Text;
    cell.m_text = text;
    return cell;
}

SheetCell SheetCell::date(const QDate& date)
{
    SheetCell cell;
    // A null or impossible date gives an empty cell, so a Date cell always holds a valid day.
    cell.m_kind = date.isValid() ? Kind::Date : Kind::Empty;
    cell.m_date = date;
    return cell;
}

SheetCell SheetCell::number(double number)
{
    SheetCell cell;
    cell.m_kind = Kind::Number;
    cell.m_number = number;
    return cell;
}

SheetCell SheetCell::money(qint64 units)
{
    SheetCell cell;
    cell.m_kind = Kind::Money;
    cell.m_units = units;
    return cell;
}

SheetCell::Kind SheetCell::kind() const
{
    return m_kind;
}

QString SheetCell::textValue() const
{
    return m_text;
}

QDate SheetCell::dateValue() const
{
    return m_date;
}

double SheetCell::numberValue() const
{
    return m_number;
}

qint64 SheetCell::moneyUnits() const
{
    return m_units;
}
