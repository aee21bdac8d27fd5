#include "records/SensitiveRecord.h"

#include "privacy/RevealedValues.h"
#include "privacy/SensitiveView.h"
#include "records/PersonnelRecord.h"

QStringList SensitiveRecord::mask(PersonnelRecord& record, const SensitiveView& view, const RevealedValues& revealed)
{
    const QString table = QStringLiteral("baseinfo");
    QStringList masked;
    for (const QString& column : PersonnelRecord::columns()) {
        // An empty value hides nothing: it stays editable, so a missing number can be filled in.
        if (!view.screenMask(table, column) || revealed.contains(record.id(), column)
            || record.value(column).toString().trimmed().isEmpty())
            continue;
        record.setValue(column, view.forScreen(table, column, record.value(column)));
        masked << column;
    }
    record.keepStored(masked);
    return masked;
}
