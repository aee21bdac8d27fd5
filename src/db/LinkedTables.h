#pragma once

#include <QStringList>

// The tables that refer to a current employee by number and go with his record when it is
// renumbered or deleted (the personnel file's materials among them; their pages follow the
// materials, StaffDeletion). `lzda` is not among them: a current employee's number found there
// belongs to a resigned person who had the same number.
const QStringList& employeeLinkedTables();
