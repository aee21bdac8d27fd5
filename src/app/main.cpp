#include "app/ProcessMemory.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/StartUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before the key or any record is read into memory.
    keepMemoryFromOtherProcesses();
    QApplication application(argc, argv);
    loadQtTranslations();
    return runProgram(application);
}
