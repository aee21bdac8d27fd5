#pragma once

#include <memory>

class AppContext;
class ProgramFolder;
class QApplication;
class SingleInstance;

// The program's start: one copy per user, the database opened with the archive's own key, the
// main window shown. Returns the exit code.
int runProgram(QApplication& application);

// Whether this start will make the user's data folder (an installed program's first start).
bool isFirstStart();
// On the first start: the choice between the local file just made and the office's server
// archive, joined then through the join window.
void offerServerArchive(const ProgramFolder& folder);

// Takes the one-copy lock. False when this copy must end: silently when a first copy runs
// (it was asked to come forward), with a message when the lock cannot be taken at all.
bool takeSingleInstance(SingleInstance& instance);

// Opens the database of the program folder with the archive's own key (moving an archive still
// on a delivered key to one of its own). A missing file, a missing or wrong key or a damaged
// file is reported in a message box and gives nullptr.
std::unique_ptr<AppContext> openProgramDatabase(const ProgramFolder& folder);
