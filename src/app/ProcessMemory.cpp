/*
 * Clears the process's dumpable flag through prctl, which returns 0 on success.
 */
#include "app/ProcessMemory.h"

#include <sys/prctl.h>

bool keepMemoryFromOtherProcesses()
{
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}
