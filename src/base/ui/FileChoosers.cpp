/*
 * Sets up a QFileDialog for a folder or an existing file and runs it through DialogRunner, so an
 * installed handler can answer it. Both choosers end in runChooser(), which reduces the outcome to
 * one path.
 */
#include "base/ui/FileChoosers.h"

#include "base/ui/DialogRunner.h"

#include <QFileDialog>

namespace {

QString runChooser(QFileDialog& dialog)
{
    // first() needs a non-empty list, so Accepted with nothing selected counts as a cancel.
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

namespace FileChoosers {

QString chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runChooser(dialog);
}

QString chooseFile(QWidget* parent, const QString& start, const QString& filter)
{
    QFileDialog dialog(parent, QStringLiteral("打开"), start, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runChooser(dialog);
}

} // namespace FileChoosers
