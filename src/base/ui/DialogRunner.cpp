/*
 * Names the dialog's controls first, so an installed handler meets them already named, and enters
 * the modal loop only without one.
 */
#include "base/ui/DialogRunner.h"

#include "base/ui/AccessibleNames.h"

#include <QDialog>

namespace {
DialogRunner::Handler gHandler;
}

namespace DialogRunner {

int run(QDialog& dialog)
{
    AccessibleNames::apply(&dialog);
    if (gHandler)
        return gHandler(dialog);
    return dialog.exec();
}

void setHandler(Handler handler)
{
    gHandler = std::move(handler);
}

} // namespace DialogRunner
