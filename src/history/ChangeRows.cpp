/*
 * Flattens history entries into rows of text and hands the same rows to a printed report or a
 * spreadsheet model. rows does the work; reportData and model only wrap its result, so both show
 * the same content. The columns are matched by position alone: fields, captions and the lists
 * built in rows must keep the same ten in the same order.
 */
#include "history/ChangeRows.h"

#include "history/ChangeCaptions.h"
#include "report/ReportData.h"

#include <QStandardItemModel>

QStringList ChangeRows::fields()
{
    return { QStringLiteral("At"), QStringLiteral("Operator"), QStringLiteral("Host"), QStringLiteral("Kind"),
        QStringLiteral("TableName"), QStringLiteral("BID"), QStringLiteral("Label"), QStringLiteral("Field"),
        QStringLiteral("OldValue"), QStringLiteral("NewValue") };
}

QStringList ChangeRows::captions()
{
    return { QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("计算机"), QStringLiteral("类别"),
        QStringLiteral("数据表"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("项目"),
        QStringLiteral("原值"), QStringLiteral("新值") };
}

QList<QStringList> ChangeRows::rows(const QList<ChangeEntry>& entries)
{
    QList<QStringList> result;
    for (const ChangeEntry& entry : entries) {
        // These seven cells are repeated on every row of the entry; the three appended below
        // complete the ten columns.
        const QStringList head { entry.at, ChangeCaptions::operatorName(entry), entry.host, ChangeCaptions::kind(entry),
            ChangeCaptions::table(entry.table), entry.bid, entry.label };
        // An added row gets a single line with its summary in the Field column, even if it has
        // fields. A deleted row that has fields still gives one line for each.
        if (entry.fields.isEmpty() || entry.action == QLatin1String("I")) {
            result.append(head + QStringList { ChangeCaptions::summary(entry), QString(), QString() });
            continue;
        }
        for (const ChangeField& field : entry.fields) {
            // One secret side is enough to withhold both values; the row then tells only that the
            // password was changed.
            const bool secret
                = field.before.kind == ChangeField::Kind::Secret || field.after.kind == ChangeField::Kind::Secret;
            QString caption = ChangeCaptions::column(entry.table, field.column);
            if (secret)
                result.append(head + QStringList { caption, QString(), QStringLiteral("密码已修改") });
            else
                result.append(head
                    + QStringList { caption, ChangeCaptions::value(field.before), ChangeCaptions::value(field.after) });
        }
    }
    return result;
}

ReportData ChangeRows::reportData(const QList<ChangeEntry>& entries)
{
    ReportData data(fields());
    for (const QStringList& row : rows(entries)) {
        QList<QVariant> values;
        for (const QString& text : row)
            values << text;
        data.appendRow(values);
    }
    return data;
}

QStandardItemModel* ChangeRows::model(const QList<ChangeEntry>& entries)
{
    auto* model = new QStandardItemModel(0, fields().size());
    model->setHorizontalHeaderLabels(captions());
    for (const QStringList& row : rows(entries)) {
        QList<QStandardItem*> items;
        for (const QString& text : row)
            items << new QStandardItem(text);
        // appendRow hands the items over to the model, which deletes them with itself.
        model->appendRow(items);
    }
    return model;
}

ReportData ChangeRows::careerData(const QList<CareerStep>& steps)
{
    ReportData data(
        { QStringLiteral("At"), QStringLiteral("Event"), QStringLiteral("Detail"), QStringLiteral("Operator") });
    // The values go by position and must follow the order of the names above.
    for (const CareerStep& step : steps)
        data.appendRow({ step.at, step.event, step.detail, step.operatorName });
    return data;
}
