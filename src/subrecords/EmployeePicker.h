#pragma once

#include "grid/GridColumn.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class FieldCaptions;

// The employee a picker hands back to the dialog that asked for it.
struct PickedEmployee {
    QString BID;
    QString Name;
    QString Sex;
    QString EmployDate;
    QString Department;
    QString LastPaymentDate; // df_scjfsj as yyyy-mm-dd, empty when none
    int PaymentCount = 0; // df_ljjfcs, 0 when null
    QString Phone1;
    QString Mobile;
    QString Email;

    // The value of a baseinfo column as a dialog's field takes it ("df_ljjfcs" as a whole
    // number); empty for a column the picker does not hand back.
    QString value(const QString& column) const;
};

// The list of current staff the employee picker offers, its one-condition filter and the
// employee read back for a chosen row.
class EmployeePicker {
public:
    // The condition dialog's items: "编号", "姓名", "性别", "民族", "籍贯", "家庭住址".
    static const QStringList& conditionItems();
    // The baseinfo column a condition item compares; empty for an index out of range.
    static QString conditionColumn(int item);

    // The picker's columns: 编号, 姓名, 性别, 民族, 籍贯 and 家庭住址, the last three titled
    // with their custom captions.
    static std::vector<GridColumn> columns(const FieldCaptions& captions);
    // All current staff.
    static GridSource allStaff();
    // Current staff whose column of the condition item contains (or, exact, equals) the text.
    // Throws std::invalid_argument for an item outside conditionItems().
    static GridSource filtered(int item, bool exact, const QString& text);

    // The employee of a listed row (baseinfo id); nothing when the row is gone.
    static std::optional<PickedEmployee> read(Database& db, qint64 rowId);
};
