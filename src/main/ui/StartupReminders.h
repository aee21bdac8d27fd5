#pragma once

class MainList;

// Runs after a successful login, once per program run: birthdays, contract expiries,
// certificate reviews and leave returns, as switched on in the settings.
void runStartupReminders(MainList& list);
