#pragma once

#include "db/DbError.h"

// A material or page the program does not keep, with the reason a clerk is shown.
class MaterialRefused : public DbError {
public:
    explicit MaterialRefused(const QString& message);
};
