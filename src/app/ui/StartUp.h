#pragma once

#include <memory>

class AppContext;
class ProgramFolder;
class QApplication;

// The program's start: one copy per user, the database opened with the delivered key, the
// main window shown. Returns the exit code.
int runProgram(QApplication& application);

// Opens the database of the program folder with the delivered key. A missing file, a wrong
// key or a damaged file is reported in a message box and gives nullptr.
std::unique_ptr<AppContext> openProgramDatabase(const ProgramFolder& folder);
