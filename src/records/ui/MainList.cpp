/*
 * Holds the pointer behind current() and the default bodies of the optional list functions.
 */
#include "records/ui/MainList.h"

#include <QWidget>

namespace {
// Not owned; null until setCurrent is called.
MainList* g_current = nullptr;
}

MainList* MainList::current()
{
    return g_current;
}

void MainList::setCurrent(MainList* list)
{
    g_current = list;
}

void MainList::showInListArea(QWidget* child)
{
    child->show();
}

void MainList::applyFieldClasses()
{
}
