#pragma once

class QWidget;

// The commands of the data-maintenance and parameter menus. The caller has checked the
// command's right (databuckup, datarestore, datacomp, datastart, qitaset, infoset).

enum class RestoreOutcome {
    NotRestored,
    // The database file was replaced (the connection is already reopened on it). The program
    // must end now, without the exit question and without the exit backup, which would
    // overwrite the day's backup with the restored data: QCoreApplication::exit(0).
    ProgramMustEnd,
};

void openBackup(QWidget* parent);
RestoreOutcome openRestore(QWidget* parent);
void runCompaction(QWidget* parent);
// True when the personnel tables were emptied: the caller lists its grid again.
bool runInitialisation(QWidget* parent);

void openOtherParameters(QWidget* parent);
void openOrganisationInfo(QWidget* parent);
void openAbout(QWidget* parent);
