#pragma once

#include <QString>
#include <QStringList>

class BenchArchive;

// One clerk's program on the bench's server archive, run as a child process so that several
// run at once, each with its own connection and its own grid: it opens the main grid, filters
// by a department and saves a record, in a shuffled order each round, and prints each
// operation's seconds. It sets up, says "ready" and starts when it reads "go", so that the
// clerks start together.
class ServerClient {
public:
    // The operations, as the lines it prints name them.
    static const QStringList& operations();

    // Runs in the child; returns the exit code.
    static int run(const BenchArchive& archive, int client, int rounds);
};
