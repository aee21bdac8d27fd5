#pragma once

#include <QString>

class QWidget;

// Whether the operator holds the right; if not, says so ("对不起，您没有这个权限！"). A right
// that cannot be read (the file busy in another copy, a damaged page) is shown with the
// engine's own text and counts as not held, instead of ending the program from a click.
bool requireRight(QWidget* parent, const QString& right);
