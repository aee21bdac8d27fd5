// Builds the delivered persondata.mdb. Usage: makedb <settings.ini> <persondata.mdb> [--if-missing]
// An existing target is never touched: without --if-missing that is an error, with it a success.
#include "app/AppSettings.h"
#include "db/DbError.h"
#include "db/DeliveredDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: makedb <settings.ini> <persondata.mdb> [--if-missing]\n");
        return 2;
    }
    QString target = args[2];
    if (QFileInfo::exists(target)) {
        if (args.contains(QStringLiteral("--if-missing")))
            return 0;
        std::fprintf(stderr, "makedb: %s already exists and is left as it is; move it away to build a new database\n",
            qPrintable(target));
        return 1;
    }
    try {
        DeliveredDatabase::build(target, AppSettings::load(args[1]));
    } catch (const DbError& error) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makedb: %s\n", error.what());
        return 1;
    }
    std::printf("makedb: built %s\n", qPrintable(target));
    return 0;
}
