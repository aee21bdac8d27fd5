#include "app/ProcessMemory.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/StartUp.h"
#include "base/ProgramRestart.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char** argv)
{
    // Before the key or any record is read into memory.
    keepMemoryFromOtherProcesses();
    QApplication application(argc, argv);
    loadQtTranslations();
    const int code = runProgram(application);
    // runProgram has let go of the one-copy lock: the new copy is the first.
    if (restartRequested() && code == 0)
        QProcess::startDetached(QApplication::applicationFilePath(), {});
    return code;
}
