#pragma once

#include <functional>

class QDialog;

// Every modal window is run through here, so that tests can drive a dialog (fill its
// fields, press its buttons) instead of entering a modal loop.
namespace DialogRunner {
using Handler = std::function<int(QDialog& dialog)>;

int run(QDialog& dialog);

// nullptr (an empty handler) restores dialog.exec().
void setHandler(Handler handler);
} // namespace DialogRunner
