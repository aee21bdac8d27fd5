/*
 * Gives both number problems the duplicate message and other problems the incomplete one;
 * problem() keeps the exact cause.
 */
#include "records/RecordRefused.h"

RecordRefused::RecordRefused(RecordProblem problem)
    : DbError(problem == RecordProblem::DuplicateNumber || problem == RecordProblem::ResignedNumber
            ? QStringLiteral("编号重复，请检查！")
            : QStringLiteral("档案内容不完整，不能保存。"))
    , m_problem(problem)
{
}

RecordProblem RecordRefused::problem() const
{
    return m_problem;
}
