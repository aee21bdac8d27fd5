/*
 * Parses the command line and leads each command to its work. The commands `grid-memory` and
 * `server-client` work on an archive that already exists and return early, while `generate` and
 * `run` first make sure of the cached archive. A run opens the archive, prepares the slim copy
 * and, if a server figure is selected, the server copy, then measures the figures one after
 * another. The exit code of a run is 0 when no figure failed, 1 when at least one did and 2 when
 * measuring could not begin.
 */
#include "ArchiveGenerator.h"
#include "BenchArchive.h"
#include "BenchReport.h"
#include "Figure.h"
#include "ServerArchive.h"
#include "ServerClient.h"
#include "SlimCopy.h"
#include "app/ArchiveOpening.h"
#include "db/Database.h"
#include "settings/AppContext.h"
#include "stats/StatisticsCatalogue.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <stdexcept>

namespace {

// Flushed at each line, so that progress shows during long steps. It also serves as the log
// callback of the generator and the server copy.
void say(const QString& text)
{
    QTextStream err(stderr);
    err << text << '\n';
    err.flush();
}

// `parse` overwrites every field except `only` with the parser's own defaults, so a default has to
// be changed there as well.
struct Options {
    QString command;
    QString cache;
    int staff = 100000;
    quint64 seed = 1;
    int runs = 5;
    QStringList only;
    QString folder;
    int client = 0;
    int rounds = 20;
};

Options parse(QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds a large archive and measures the program against baselines."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("command"), QStringLiteral("generate | run | grid-memory | server-client"));
    parser.addOption({ QStringLiteral("cache"), QStringLiteral("Folder of the cached archives."), QStringLiteral("dir"),
        QStringLiteral("bench-data") });
    parser.addOption({ QStringLiteral("staff"), QStringLiteral("Current staff in the archive."), QStringLiteral("n"),
        QStringLiteral("100000") });
    parser.addOption({ QStringLiteral("seed"), QStringLiteral("Seed of the generated data."), QStringLiteral("s"),
        QStringLiteral("1") });
    parser.addOption({ QStringLiteral("runs"), QStringLiteral("Runs per figure (the median counts)."),
        QStringLiteral("n"), QStringLiteral("5") });
    parser.addOption({ QStringLiteral("only"),
        QStringLiteral("Comma-separated figure names; name* for every figure starting so."), QStringLiteral("names") });
    parser.addOption(
        { QStringLiteral("folder"), QStringLiteral("Archive folder (grid-memory)."), QStringLiteral("dir") });
    parser.addOption({ QStringLiteral("client"), QStringLiteral("Which clerk (server-client)."), QStringLiteral("k"),
        QStringLiteral("0") });
    parser.addOption({ QStringLiteral("rounds"), QStringLiteral("Rounds of the clerk's operations (server-client)."),
        QStringLiteral("n"), QStringLiteral("20") });
    // Ends the process itself on --help or an unknown option, so the code below sees only accepted
    // options.
    parser.process(app);
    Options options;
    options.command = parser.positionalArguments().value(0, QStringLiteral("run"));
    options.cache = parser.value(QStringLiteral("cache"));
    // toInt gives 0 for text that is no number, and the lower bounds here and below catch that:
    // "abc" becomes 10 staff, or 1 run.
    options.staff = std::max(10, parser.value(QStringLiteral("staff")).toInt());
    options.seed = parser.value(QStringLiteral("seed")).toULongLong();
    options.folder = parser.value(QStringLiteral("folder"));
    options.runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    options.client = std::max(0, parser.value(QStringLiteral("client")).toInt());
    options.rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    if (parser.isSet(QStringLiteral("only")))
        options.only = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return options;
}

void ensureArchive(const BenchArchive& archive, const Options& options)
{
    // Runs even when the archive is cached, since the return below would otherwise skip the
    // cleaning.
    archive.removeStaleSiblings();
    if (archive.isReady()) {
        say(QStringLiteral("archive: %1 (cached)").arg(archive.folder()));
        return;
    }
    say(QStringLiteral("archive: generating %1 staff (seed %2) in %3")
            .arg(options.staff)
            .arg(options.seed)
            .arg(archive.folder()));
    ArchiveGenerator::build(archive, options.staff, options.seed, say);
}

// Every column of baseinfo with its declared type but the photograph and the long texts.
QStringList shortColumns(Database& db)
{
    // Written in lower case because the names are lowered before the comparison. `id` is listed
    // too, as the slim copy keeps it as its row key without being told.
    static const QStringList kLeftOut = { QStringLiteral("photo"), QStringLiteral("grjl"), QStringLiteral("jtcy"),
        QStringLiteral("xljy"), QStringLiteral("jckh"), QStringLiteral("gzjl"), QStringLiteral("id") };
    QStringList columns;
    Statement info = db.prepare(QStringLiteral("pragma table_info(baseinfo)"));
    while (info.next()) {
        // In SQLite's table_info, column 1 is the name and column 2 the declared type, which gives
        // entries such as "Name text".
        if (!kLeftOut.contains(info.text(1).toLower()))
            columns << info.text(1) + QLatin1Char(' ') + info.text(2);
    }
    return columns;
}

QStringList countedColumns()
{
    QStringList columns;
    for (const StatCategoryDef& def : StatisticsCatalogue::categories())
        columns << QString::fromLatin1(def.column);
    return columns;
}

// A name ending in '*' selects every figure whose name starts with the rest ("server_*").
bool selected(const Options& options, const QString& name)
{
    // Without --only every figure is selected.
    if (options.only.isEmpty())
        return true;
    for (const QString& wanted : options.only) {
        // "server_*" is cut to "server_" and compared as a prefix; a lone "*" leaves an empty
        // prefix, which matches every name.
        if (wanted.endsWith(QLatin1Char('*')) ? name.startsWith(wanted.chopped(1)) : name == wanted)
            return true;
    }
    return false;
}

// Copies the archive onto the server the environment names, when a server figure is to run.
std::unique_ptr<ServerArchive> openServer(
    Database& file, const AppSettings& settings, const Options& options, FigureContext& figures)
{
    // Copying the archive to the server takes long, so the figure names are looked through first
    // and nothing is copied when no selected one starts with "server_".
    bool wanted = false;
    for (const Figure& figure : allFigures())
        wanted = wanted || (figure.name.startsWith(QLatin1String("server_")) && selected(options, figure.name));
    if (!wanted)
        return nullptr;
    std::unique_ptr<ServerArchive> server;
    try {
        // Thrown inside the try, so a missing psql is reported the same way as a server that
        // fails.
        if (!CommandLinePsql::available())
            throw std::runtime_error("psql is missing: the baselines cannot be measured");
        server = ServerArchive::fromEnvironment(file, settings, options.staff, say);
    } catch (const std::exception& e) {
        // The problem is kept for the figures and not thrown on, so the figures that need no
        // server are still measured.
        figures.serverProblem = QString::fromUtf8(e.what());
        say(QStringLiteral("server: ") + figures.serverProblem);
    }
    // The figures only borrow the server: the caller has to keep the returned pointer for as long
    // as it measures.
    figures.server = server.get();
    return server;
}

FigureResult measureOne(const Figure& figure, FigureContext& context)
{
    FigureResult result;
    result.name = figure.name;
    result.title = figure.title;
    result.goal = figure.goal;
    result.limit = figure.limit;
    say(QStringLiteral("measuring %1 ...").arg(figure.name));
    // An exception becomes a failed result for this figure alone, and the remaining ones still
    // run.
    try {
        FigureResult measured = figure.measure(context, result);
        // An empty text means that both sides have times; otherwise it is the reason the figure is
        // reported as failed.
        QString nothing = unmeasuredSide(measured);
        return nothing.isEmpty() ? measured : failed(measured, nothing);
    } catch (const std::exception& e) {
        return failed(result, QString::fromUtf8(e.what()));
    }
}

int measureAll(const BenchArchive& archive, const Options& options)
{
    // Tested before the archive is opened, as the slim copy and the baselines are made with this
    // command line.
    if (!CommandLineSql::available()) {
        say(QStringLiteral("the sqlcipher command line is missing: the baselines cannot be measured"));
        return 2;
    }
    auto context = openArchive(ProgramFolder(archive.folder()));
    context->session().CurrentOperator = QStringLiteral("管理员");
    context->session().LoginOK = true;
    AppContext::setInstance(context.get());
    // Lies in the cache folder and is deleted with its contents when the function ends.
    QTemporaryDir scratch(QDir(options.cache).filePath(QStringLiteral("scratch-XXXXXX")));
    CommandLineSql cli(archive.databaseFile(), archive.databaseKey());
    say(QStringLiteral("photo-free copy of the archive for the baselines ..."));
    QString slim
        = SlimCopy::ensure(archive.folder(), cli, archive.databaseKey(), shortColumns(context->db()), countedColumns());
    // The values follow the order of FigureContext's members. The server is not among them;
    // `openServer` fills it in next.
    FigureContext figures { archive, archive.facts(), context->db(), cli, CommandLineSql(slim, archive.databaseKey()),
        options.runs, scratch.path(), QCoreApplication::applicationFilePath(), QDir(options.cache).absolutePath() };
    std::unique_ptr<ServerArchive> server = openServer(context->db(), context->settings(), options, figures);
    std::vector<FigureResult> results;
    // Hides the function `failed` within this function.
    bool failed = false;
    for (const Figure& figure : allFigures()) {
        if (!selected(options, figure.name))
            continue;
        results.push_back(measureOne(figure, figures));
        // Printed at once too, so that an interrupted run keeps what it measured.
        const FigureResult& last = results.back();
        say(last.status == FigureResult::Status::Measured ? BenchReport::benchLine(last)
                                                          : BenchReport::failureLine(last));
        failed = failed || results.back().status == FigureResult::Status::Failed;
    }
    BenchReport::print(results);
    // Cleared while the context still exists, so the instance never points to a destroyed one.
    AppContext::setInstance(nullptr);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform when the QApplication is constructed, so this must come first. A
    // platform the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options options = parse(app);
    if (options.command == QLatin1String("grid-memory")) {
        auto context = openArchive(ProgramFolder(options.folder));
        AppContext::setInstance(context.get());
        return reportGridMemory(context->db());
    }
    // Folder, staff count and seed together identify the cached archive, so a child process needs
    // the same three to find it.
    BenchArchive archive(QDir(options.cache).absolutePath(), options.staff, options.seed);
    // A clerk of the server figures: the archive is ready, the parent made sure.
    if (options.command == QLatin1String("server-client"))
        return ServerClient::run(archive, options.client, options.rounds);
    try {
        ensureArchive(archive, options);
        // Any command not named so far is measured like `run`.
        if (options.command == QLatin1String("generate"))
            return 0;
        return measureAll(archive, options);
    } catch (const std::exception& e) {
        say(QStringLiteral("The bench FAILED before measuring: ") + QString::fromUtf8(e.what()));
    }
    return 2;
}
