#pragma once

// Marks the process as not dumpable: no other process of the same user (a child the program
// started, a compromised reader, any program of the user's session) may read its memory
// through /proc or attach to it, and no core file is written, so the archive's key and the
// records in memory stay in it. Returns false when the system refused.
bool keepMemoryFromOtherProcesses();
