#pragma once

#include "settings/ProgramFolder.h"

#include <optional>

// The program folder of this run (see InstalledLayout); on the first start of an installed
// program the user's data folder is made here. A failure is reported and gives nothing.
std::optional<ProgramFolder> programFolderForThisRun();
