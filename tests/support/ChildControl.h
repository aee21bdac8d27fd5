#pragma once

#include <QWidget>

// The control a test drives, by object name; a missing one ends the test at once with its
// name rather than with a null pointer somewhere later.
template <typename T> T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
