#pragma once

#include "db/DbError.h"
#include "records/RecordStore.h"

// A check that passed when the clerk pressed save failed again inside the write (another
// clerk took the number in between): the window refuses as its own check would have.
class RecordRefused : public DbError {
public:
    explicit RecordRefused(RecordProblem problem);

    RecordProblem problem() const;

private:
    RecordProblem m_problem;
};
