#pragma once

#include "db/DatabaseSource.h"

// The program's connection as it is when used, not when asked for: throws DbError when there
// is none (closed for a restore, or the program ending).
DatabaseSource liveDatabase();
