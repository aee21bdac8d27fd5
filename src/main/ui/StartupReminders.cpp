#include "main/ui/StartupReminders.h"

// The reminders arrive with their own windows; until then a start has nothing to remind of.
void runStartupReminders(MainList&)
{
}
