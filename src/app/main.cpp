/*
 * Builds the QApplication first, since translations and windows need it, then returns runProgram's
 * result.
 */
#include "app/ui/QtTranslations.h"
#include "app/ui/StartUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    loadQtTranslations();
    return runProgram(application);
}
