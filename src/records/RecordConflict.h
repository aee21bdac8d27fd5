#pragma once

#include "db/DbError.h"

// A record changed by another operator since it was loaded: saving it would overwrite that change.
class RecordConflict : public DbError {
public:
    using DbError::DbError;
};
