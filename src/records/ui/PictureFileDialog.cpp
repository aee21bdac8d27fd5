/*
 * Runs Qt's own file dialog for one existing picture and loads the choice as a Photo. Cancelling
 * and a failed read both return nothing, but the failure has been reported by then, so callers
 * need no message of their own.
 */
#include "records/ui/PictureFileDialog.h"

#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "settings/AppContext.h"

#include <QFileDialog>

std::optional<Photo> PictureFileDialog::choose(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("选择图片"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The first filter is the one preselected, so all accepted types show at once.
    dialog.setNameFilters({ QStringLiteral("All (*.jpg *.jpeg *.bmp)"), QStringLiteral("JPEG Image File (*.jpg)"),
        QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)") });
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString file = dialog.selectedFiles().constFirst();
    bool ok = false;
    Photo photo = Photo::fromFile(file, &ok);
    if (!ok) {
        Messages::error(parent, QStringLiteral("无法读取图片文件“%1”。").arg(QDir::toNativeSeparators(file)));
        return std::nullopt;
    }
    return photo;
}
