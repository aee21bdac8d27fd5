#pragma once

#include "db/DbError.h"

// A record was changed or deleted by another clerk after the form read it: the save is refused,
// and the form keeps what was typed.
class RecordConflict : public DbError {
public:
    enum class Reason { Changed, Deleted };

    explicit RecordConflict(Reason reason);

    Reason reason() const;
    static QString text(Reason reason);

private:
    Reason m_reason;
};
