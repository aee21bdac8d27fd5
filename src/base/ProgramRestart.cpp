/*
 * Keeps the restart request in a flag that outlives the event loop.
 */
#include "base/ProgramRestart.h"

#include <QCoreApplication>

namespace {
bool gRestart = false;
}

void restartProgram()
{
    gRestart = true;
    QCoreApplication::exit(0);
}

bool restartRequested()
{
    return gRestart;
}
