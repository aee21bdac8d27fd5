#include "app/ui/StartUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return runProgram(application);
}
