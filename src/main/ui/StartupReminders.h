#pragma once

#include <QDate>

class MainList;

// Runs after a successful login, once per program run: birthdays (the birthday window opens
// when anyone is due), contract expiries, certificate reviews and leave returns, each as
// switched on in the settings, one message after the other. An error stops the rest.
void runStartupReminders(MainList& list);
// The same as on the given day.
// Asks the administrator of an archive from an earlier version, once, whether to switch on the
// retirement and probation reminders.
void askForStatutoryReminders(QWidget* parent);
void runStartupRemindersOn(MainList& list, const QDate& today);
