#pragma once

#include "privacy/SensitiveView.h"

// The logged-in operator's view of the sensitive fields, read fresh (classes and right) at
// each command; throws DbError.
SensitiveView currentSensitiveView();
