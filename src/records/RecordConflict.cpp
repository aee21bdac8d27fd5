/*
 * Turns a conflict reason into the error's message and keeps the reason, so a handler can tell the
 * two cases apart.
 */
#include "records/RecordConflict.h"

RecordConflict::RecordConflict(Reason reason)
    : DbError(text(reason))
    , m_reason(reason)
{
}

RecordConflict::Reason RecordConflict::reason() const
{
    return m_reason;
}

QString RecordConflict::text(Reason reason)
{
    return reason == Reason::Changed ? QStringLiteral("该档案已被其他操作员修改，请重新打开。")
                                     : QStringLiteral("该档案已被其他操作员删除，不能保存。");
}
