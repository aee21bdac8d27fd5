#pragma once

#include "BenchArchive.h"
#include "CommandLineSql.h"

#include <QString>
#include <functional>
#include <vector>

class Database;
class ServerArchive;

// What every figure gets: the archive, its facts, the open connection the program would use
// (installed as the program's context), the command-line baseline and the number of runs.
struct FigureContext {
    const BenchArchive& archive;
    ArchiveFacts facts;
    Database& db;
    CommandLineSql cli;
    CommandLineSql slim; // the same queries on the photo-free copy (SlimCopy)
    int runs;
    QString scratchFolder; // for files a figure writes; emptied afterwards
    QString benchProgram; // this executable, for figures measured in a child process
    QString cacheRoot; // where the archives of other sizes are cached
    ServerArchive* server = nullptr; // the archive copied onto a server, when one runs
    QString serverProblem; // why there is none although one was named
};

// One figure: our time (or bytes) against the baseline's, as medians of several runs. A figure
// that cannot be measured fails, and with it the bench.
struct FigureResult {
    enum class Status { Measured, Failed };

    QString name; // the machine-readable name
    QString title; // what the reader sees
    double goal = 0; // the largest acceptable ratio; 0: shown for information only
    double limit = 0; // seconds ours may take at most, besides the ratio; 0: none
    bool bytes = false;
    Status status = Status::Measured;
    double ours = 0;
    double base = 0;
    QString note; // why it failed, or what the baseline is

    double ratio() const
    {
        return base > 0 ? ours / base : 0;
    }
};

struct Figure {
    QString name;
    QString title;
    double goal;
    std::function<FigureResult(FigureContext&, FigureResult)> measure;
    double limit = 0;
};

// Every figure, in the order they are printed.
std::vector<Figure> allFigures();

// The figures themselves; each fills in the result it is handed.
FigureResult measureGrid(FigureContext& context, FigureResult result);
FigureResult measureDepartmentFilter(FigureContext& context, FigureResult result);
FigureResult measureNameSearch(FigureContext& context, FigureResult result);
FigureResult measureCombinedSearch(FigureContext& context, FigureResult result);
FigureResult measureGridGrowth(FigureContext& context, FigureResult result);
FigureResult measureStatistics(FigureContext& context, FigureResult result);
FigureResult measureStatisticsCategory(FigureContext& context, FigureResult result, int category);
FigureResult measureRenumber(FigureContext& context, FigureResult result);
FigureResult measureBackup(FigureContext& context, FigureResult result);
FigureResult measureSyncedBackup(FigureContext& context, FigureResult result);
FigureResult measureExport(FigureContext& context, FigureResult result);
FigureResult measureImport(FigureContext& context, FigureResult result);
FigureResult measureGridMemory(FigureContext& context, FigureResult result);
FigureResult measureHistorySaveCost(FigureContext& context, FigureResult result);
FigureResult measureHistorySize(FigureContext& context, FigureResult result);
FigureResult measureHistoryFirstScreen(FigureContext& context, FigureResult result);
FigureResult measureHistoryCheck(FigureContext& context, FigureResult result);
// The personnel file: a 230-page material added, its first thumbnails, a page, a backup after it.
FigureResult measurePersonnelFileAdd(FigureContext& context, FigureResult result);
FigureResult measurePersonnelFileThumbnails(FigureContext& context, FigureResult result);
FigureResult measurePersonnelFilePage(FigureContext& context, FigureResult result);
FigureResult measurePersonnelFileBackup(FigureContext& context, FigureResult result);
// The main grid and the statistics with a thousand full files against none.
FigureResult measurePersonnelFileGrid(FigureContext& context, FigureResult result);
FigureResult measurePersonnelFileStatistics(FigureContext& context, FigureResult result);
// The same work on the archive copied onto a server, against psql.
FigureResult measureServerGrid(FigureContext& context, FigureResult result);
FigureResult measureServerDepartmentFilter(FigureContext& context, FigureResult result);
FigureResult measureServerNameSearch(FigureContext& context, FigureResult result);
FigureResult measureServerStatistics(FigureContext& context, FigureResult result);
FigureResult measureServerStatisticsCategory(FigureContext& context, FigureResult result, int category);
FigureResult measureServerExport(FigureContext& context, FigureResult result);
// The archive file uploaded with makedb and downloaded again, compared row by row.
FigureResult measureServerRoundTrip(FigureContext& context, FigureResult result);
// The administrator's download while four clerks save, against the same with nobody writing.
FigureResult measureServerDownloadUnderLoad(FigureContext& context, FigureResult result);
// One clerk alone and four at once on the server (ServerClient): an operation's 99th
// percentile, or its median (information), four against one.
FigureResult measureServerClients(FigureContext& context, FigureResult result, const QString& operation);
FigureResult measureServerClientsMedian(FigureContext& context, FigureResult result, const QString& operation);

// The child process of the memory figure: lists every current employee in the main grid and
// prints its resident sizes; returns the exit code.
int reportGridMemory(Database& db);

// A result with the medians of both sides.
FigureResult measured(
    FigureResult result, const std::vector<double>& ours, const std::vector<double>& base, const QString& note = {});
FigureResult failed(FigureResult result, const QString& reason);
// A server figure when no server could be set up (or none was named).
FigureResult withoutServer(const FigureContext& context, FigureResult result);
// Why a result said to be measured is no measurement (a side that took no time or held no
// bytes); empty when it is one.
QString unmeasuredSide(const FigureResult& result);

double median(std::vector<double> values);
// Runs a program to its end; throws std::runtime_error with its error output when it fails.
void runProgram(const QString& program, const QStringList& arguments);

// Runs the work `runs` times and returns the seconds of each run; `between` runs untimed
// after each run (to undo a change or remove a file).
std::vector<double> timeRuns(
    int runs, const std::function<void(int run)>& work, const std::function<void(int run)>& between = {});
