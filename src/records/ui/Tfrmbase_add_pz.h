#pragma once

#include <QDialog>
#include <QImage>
#include <optional>

class CropFrame;
class PhotoBox;
class QCamera;
class QComboBox;
class QLabel;
class QMediaCaptureSession;
class QStackedWidget;
class QVideoWidget;

// The camera window: live picture from a video input, a still picture taken from it (or
// loaded from a file), a cut-out under the dragged frame, handed back to the caller.
class Tfrmbase_add_pz : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbase_add_pz(QWidget* parent = nullptr);
    ~Tfrmbase_add_pz() override;

    // Opens the window modally; the picture the user kept, or nothing.
    static std::optional<QImage> takePicture(QWidget* parent);

    // Puts a still picture up as 拍照 does with the camera's current frame.
    void setStillPicture(const QImage& image);
    std::optional<QImage> result() const;
    // The part of the still picture under the frame, in the picture's own pixels.
    QRect cutRect() const;

private:
    QWidget* buildSourceBox();
    QWidget* buildResultBox();
    QWidget* buildButtons();
    void startPreview(int device);
    void stopPreview();
    void takeClicked();
    void openFileClicked();
    void cutClicked();
    void saveClicked();
    void clearClicked();
    void setFrameShown(bool shown);
    void keep(const QImage& image);

    QComboBox* m_devices;
    QStackedWidget* m_previewStack;
    QVideoWidget* m_video;
    QLabel* m_noImage;
    PhotoBox* m_still;
    CropFrame* m_frame;
    QLabel* m_hint;
    PhotoBox* m_cut;
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session;
    std::optional<QImage> m_result;
};
