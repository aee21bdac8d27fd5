/*
 * Keeps one shared, unowned MainList pointer, null until setCurrent is called.
 */
#include "main/ui/MainList.h"

namespace {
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
