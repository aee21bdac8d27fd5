#pragma once

// Ends the run and asks the start-up to start the program again once this copy has let go of
// its one-copy lock (after switching archives).
void restartProgram();
bool restartRequested();
