/*
 * Supplies the employee picker with its columns, its row sources and the record behind a chosen
 * row. allStaff() gives the base condition, filtered() puts one text comparison in front of it,
 * and read() fetches the chosen row by id. Dialogs then ask the resulting PickedEmployee for
 * values by column name.
 */
#include "subrecords/EmployeePicker.h"

#include "base/TextMatch.h"
#include "base/TextRules.h"
#include "db/Database.h"
#include "records/FieldCaptions.h"

namespace {

// Runs parallel to conditionItems(): the item's index picks the column, so "籍贯" at 3 compares
// NativePlace. Both lists must keep the same order and length.
const char* const kConditionColumns[] = { "BID", "Name", "Sex", "Nation", "NativePlace", "Address" };

} // namespace

// The column name may be in any case. An unknown column gives the same empty string as a known one
// without a value, but a payment count of 0 gives "0".
QString PickedEmployee::value(const QString& column) const
{
    const QString key = column.toLower();
    if (key == QLatin1String("bid"))
        return BID;
    if (key == QLatin1String("name"))
        return Name;
    if (key == QLatin1String("sex"))
        return Sex;
    if (key == QLatin1String("employdate"))
        return EmployDate;
    if (key == QLatin1String("department"))
        return Department;
    if (key == QLatin1String("df_scjfsj"))
        return LastPaymentDate;
    if (key == QLatin1String("df_ljjfcs"))
        return QString::number(PaymentCount);
    if (key == QLatin1String("phone1"))
        return Phone1;
    if (key == QLatin1String("mobile"))
        return Mobile;
    if (key == QLatin1String("email"))
        return Email;
    return {};
}

const QStringList& EmployeePicker::conditionItems()
{
    static const QStringList items { "编号", "姓名", "性别", "民族", "籍贯", "家庭住址" };
    return items;
}

std::vector<GridColumn> EmployeePicker::columns(const FieldCaptions& captions)
{
    auto titled = [&captions](const char* column, const char* designed) {
        // An empty custom caption means none was set, and the designed title is used.
        QString custom = captions.caption(QString::fromLatin1(column));
        return custom.isEmpty() ? QString::fromUtf8(designed) : custom;
    };
    return { { "BID", "编号", 90 }, { "Name", "姓名", 90 }, { "Sex", "性别", 45 },
        { "Nation", titled("Nation", "民族"), 80 }, { "NativePlace", titled("NativePlace", "籍贯"), 100 },
        { "Address", titled("Address", "家庭住址"), 200, Qt::AlignLeft | Qt::AlignVCenter } };
}

GridSource EmployeePicker::allStaff()
{
    GridSource source;
    source.from = QStringLiteral("baseinfo");
    source.condition = QStringLiteral("sflz=0");
    return source;
}

QString EmployeePicker::conditionColumn(int item)
{
    if (item < 0 || item >= int(std::size(kConditionColumns)))
        return {};
    return QString::fromLatin1(kConditionColumns[item]);
}

GridSource EmployeePicker::filtered(int item, bool exact, const QString& text)
{
    // Checked first because the item indexes kConditionColumns directly below.
    if (item < 0 || item >= conditionItems().size())
        throw std::invalid_argument("no such condition item");
    GridSource source = allStaff();
    QString column = QString::fromLatin1(kConditionColumns[item]);
    QString trimmed = text.trimmed();
    TextMatch match = TextMatch::of(column, trimmed, exact);
    // The test for current staff is joined with "and", so the condition from TextMatch has to hold
    // together as one term. Its values go along in source.values for the placeholders.
    source.condition = match.condition + QStringLiteral(" and sflz=0");
    source.values = match.values;
    return source;
}

std::optional<PickedEmployee> EmployeePicker::read(Database& db, qint64 rowId)
{
    // The columns are read by position, 0 to 9, so a change to this list must be matched below.
    // There is no sflz test: the id alone decides the row.
    Statement row = db.prepare(QStringLiteral("select BID,Name,Sex,EmployDate,Department,df_scjfsj,df_ljjfcs,Phone1,"
                                              "Mobile,Email from baseinfo where id=?"));
    row.bind(1, rowId);
    if (!row.next())
        return std::nullopt;
    PickedEmployee employee;
    employee.BID = row.text(0);
    employee.Name = row.text(1);
    employee.Sex = row.text(2);
    employee.EmployDate = row.text(3);
    employee.Department = row.text(4);
    // A null date stays an empty string; any other is read and written again so that it comes out
    // in the stored form.
    employee.LastPaymentDate = row.isNull(5) ? QString() : toStoredDate(fromStoredDate(row.text(5)));
    employee.PaymentCount = row.isNull(6) ? 0 : int(row.integer(6));
    employee.Phone1 = row.text(7);
    employee.Mobile = row.text(8);
    employee.Email = row.text(9);
    return employee;
}
