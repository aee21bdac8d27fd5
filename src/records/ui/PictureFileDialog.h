#pragma once

#include "records/Photo.h"

#include <optional>

class QWidget;

// The picture dialog of the photo commands.
class PictureFileDialog {
public:
    // The chosen picture; nothing when the user cancels or the file cannot be read (which
    // is reported). A name that is neither JPEG nor bitmap gives an empty photo.
    static std::optional<Photo> choose(QWidget* parent);
};
