/*
 * Checks a group of reveal requests and writes them to sensitive_reveal, whose rows carry a
 * readable summary for the change history. record() works in two passes: the first validates each
 * request and collects its catalogue field, the second writes. A refusal therefore happens before
 * the transaction is opened, and a database error midway leaves no partial group.
 */
#include "privacy/SensitiveReveal.h"

#include "access/Rights.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "privacy/FieldClasses.h"
#include "privacy/SensitiveView.h"

// what() carries the message as UTF-8, while message() returns the QString unconverted for
// display.
RevealRefused::RevealRefused(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString RevealRefused::message() const
{
    return m_message;
}

const QStringList& SensitiveReveal::reasons()
{
    static const QStringList list = { QStringLiteral("核对本人身份"), QStringLiteral("办理社会保险或住房公积金业务"),
        QStringLiteral("发放工资或报销"), QStringLiteral("应员工本人要求"), QStringLiteral("联系员工本人") };
    return list;
}

void SensitiveReveal::record(Database& db, const SensitiveView& view, const QList<RevealRequest>& requests)
{
    if (!view.mayReveal())
        throw RevealRefused(kNoRightMessage);
    QList<const ClassifiableField*> fields;
    for (const RevealRequest& request : requests) {
        // The view's own catalogue is searched, so a view with default-made classes refuses every
        // request.
        const ClassifiableField* field = view.classes().find(request.table, request.column);
        if (!field || !view.classes().isSensitive(field->table, field->column))
            throw RevealRefused(QStringLiteral("该项目不是敏感信息，不需要显示。"));
        if (request.reason.trimmed().isEmpty())
            throw RevealRefused(QStringLiteral("请填写或选择显示的原因！"));
        // Appended once per request, so that fields[i] belongs to requests[i] in the second pass.
        fields << field;
    }
    ChangeScope scope(db, ChangeKind::Reveal);
    Transaction transaction(db);
    for (int i = 0; i < requests.size(); ++i) {
        const RevealRequest& request = requests[i];
        // The history entry's label says it all, sealed into the chain with the entry.
        const QString name
            = db.scalar(QStringLiteral("select Name from baseinfo where BID=? order by sflz limit 1"), { request.bid })
                  .toString();
        const QString summary = QStringLiteral("%1 %2：%3").arg(name, fields[i]->caption, request.reason.trimmed());
        // A row id of 0 or less is stored as null. Trimming the summary drops the leading space
        // that an empty name would leave.
        db.execute(QStringLiteral("insert into sensitive_reveal (BID, tbl, rid, col, reason, summary) "
                                  "values (?, ?, ?, ?, ?, ?)"),
            { request.bid, fields[i]->table, request.rowId > 0 ? QVariant(request.rowId) : QVariant(),
                fields[i]->column, request.reason.trimmed(), summary.trimmed() });
    }
    transaction.commit();
}
