#pragma once

#include <QDialog>

class PhotoBox;

// The big-picture window: one picture filling the window; a click or Escape closes it.
class Tfrmbase_Pic : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbase_Pic(const QImage& image, QWidget* parent = nullptr);

    // Shows the picture modally under the given caption.
    static void showPicture(const QImage& image, QWidget* parent, const QString& caption = QStringLiteral("照片大图"));

private:
    PhotoBox* m_picture;
};
