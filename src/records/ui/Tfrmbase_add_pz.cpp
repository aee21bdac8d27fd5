#include "records/ui/Tfrmbase_add_pz.h"

#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "records/ui/CropFrame.h"
#include "records/ui/PhotoBox.h"
#include "records/ui/PictureFileDialog.h"
#include "settings/AppContext.h"

#include <QCamera>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {
const QSize kStillBox(320, 240);
// The frame's size on screen, not that of the cut-out: cutRect scales it up or down to the
// picture's own pixels.
const QSize kFrameSize(180, 220);

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QLatin1String(name));
    result->setAutoDefault(false);
    return result;
}
} // namespace

Tfrmbase_add_pz::Tfrmbase_add_pz(QWidget* parent)
    : QDialog(parent)
    , m_session(new QMediaCaptureSession(this))
{
    setObjectName(QStringLiteral("Tfrmbase_add_pz"));
    setWindowTitle(QStringLiteral("数码照相"));
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(buildSourceBox());
    boxes->addWidget(buildResultBox());
    layout->addLayout(boxes);
    layout->addWidget(buildButtons());
    // Frame and hint wait for a still picture, the cut-out for a cut. The build functions must
    // have run before this, since they create these widgets.
    setFrameShown(false);
    m_cut->hide();

    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    for (const QCameraDevice& input : inputs)
        m_devices->addItem(input.description());
    if (!inputs.isEmpty()) {
        // Connected only after the box is filled: the first item added changes the current index,
        // and that signal would start the camera once before the call below does.
        connect(m_devices, &QComboBox::currentIndexChanged, this, &Tfrmbase_add_pz::startPreview);
        startPreview(0);
    }
}

Tfrmbase_add_pz::~Tfrmbase_add_pz()
{
    // The child widgets still exist here, and stopPreview needs them to switch the page.
    stopPreview();
}

QWidget* Tfrmbase_add_pz::buildSourceBox()
{
    auto* box = new QGroupBox(QStringLiteral("实时画面"), this);
    auto* layout = new QVBoxLayout(box);
    auto* source = new QHBoxLayout;
    m_devices = new QComboBox(box);
    m_devices->setObjectName(QStringLiteral("Cmbspsb"));
    m_devices->setEditable(false);
    auto* label = new QLabel(QStringLiteral("视频来源："), box);
    label->setBuddy(m_devices);
    source->addWidget(label);
    source->addWidget(m_devices, 1);
    layout->addLayout(source);

    m_previewStack = new QStackedWidget(box);
    m_previewStack->setFixedSize(318, 238);
    m_video = new QVideoWidget(m_previewStack);
    m_video->setObjectName(QStringLiteral("VideoWindow"));
    m_noImage = new QLabel(QStringLiteral("没有图像"), m_previewStack);
    m_noImage->setAlignment(Qt::AlignCenter);
    m_noImage->setFrameShape(QFrame::StyledPanel);
    // The first page added becomes the current one, so this label shows until startPreview
    // switches to the video.
    m_previewStack->addWidget(m_noImage);
    m_previewStack->addWidget(m_video);
    layout->addWidget(m_previewStack);
    if (QMediaDevices::videoInputs().isEmpty()) {
        m_noImage->setText(QStringLiteral("没有图像\n\n没有找到摄像头，\n可以点击“打开图片”载入照片文件。"));
        m_devices->setEnabled(false);
    }
    return box;
}

QWidget* Tfrmbase_add_pz::buildResultBox()
{
    auto* box = new QGroupBox(QStringLiteral("采集结果"), this);
    auto* layout = new QVBoxLayout(box);
    auto* pictures = new QWidget(box);
    pictures->setFixedSize(kStillBox);
    m_still = new PhotoBox(QString(), pictures);
    m_still->setObjectName(QStringLiteral("img1"));
    m_still->setFrameShape(QFrame::NoFrame);
    m_still->setGeometry(QRect(QPoint(0, 0), kStillBox));
    // Built on the still box, because cutRect subtracts the corner of pictureRect from the frame's
    // position and both must be in the same coordinates.
    m_frame = new CropFrame(m_still);
    m_frame->setObjectName(QStringLiteral("shp1"));
    m_frame->resize(kFrameSize);
    m_cut = new PhotoBox(QString(), pictures);
    m_cut->setObjectName(QStringLiteral("img2"));
    m_cut->setFrameShape(QFrame::NoFrame);
    // Centred over the still box at the frame's size: (320 - 180) / 2 = 70 across and (240 - 220)
    // / 2 = 10 down. The two boxes overlap, so they are shown in turn.
    m_cut->setGeometry(
        QRect(QPoint((kStillBox.width() - kFrameSize.width()) / 2, (kStillBox.height() - kFrameSize.height()) / 2),
            kFrameSize));
    layout->addWidget(pictures);
    m_hint = new QLabel(QStringLiteral("(可以拖动截图框截取图像)"), box);
    m_hint->setObjectName(QStringLiteral("Lblhint"));
    layout->addWidget(m_hint);
    return box;
}

QWidget* Tfrmbase_add_pz::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton* open = button(QStringLiteral("打开图片(&O)"), "BtnOpenFile", row);
    QPushButton* take = button(QStringLiteral("拍照(&P)"), "BtnPaiZhao", row);
    QPushButton* cut = button(QStringLiteral("截取(&X)"), "BtnJieQu", row);
    QPushButton* save = button(QStringLiteral("保存(&S)"), "BtnSave", row);
    QPushButton* clear = button(QStringLiteral("清除(&D)"), "BtnClear", row);
    QPushButton* exit = button(QStringLiteral("退出(&C)"), "BtnExit", row);
    connect(open, &QPushButton::clicked, this, &Tfrmbase_add_pz::openFileClicked);
    connect(take, &QPushButton::clicked, this, &Tfrmbase_add_pz::takeClicked);
    connect(cut, &QPushButton::clicked, this, &Tfrmbase_add_pz::cutClicked);
    connect(save, &QPushButton::clicked, this, &Tfrmbase_add_pz::saveClicked);
    connect(clear, &QPushButton::clicked, this, &Tfrmbase_add_pz::clearClicked);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(open);
    layout->addStretch();
    for (QPushButton* each : { take, cut, save, clear, exit })
        layout->addWidget(each);
    return row;
}

std::optional<QImage> Tfrmbase_add_pz::takePicture(QWidget* parent)
{
    Tfrmbase_add_pz window(parent);
    // keep stores the picture before it accepts, so an accepted window has a result; leaving by
    // the exit button or Escape gives nothing.
    if (DialogRunner::run(window) != QDialog::Accepted)
        return std::nullopt;
    return window.result();
}

std::optional<QImage> Tfrmbase_add_pz::result() const
{
    return m_result;
}

void Tfrmbase_add_pz::startPreview(int device)
{
    // The old camera is released before the new one is opened, and an index that fits no device
    // leaves the no-image page up.
    stopPreview();
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    // The inputs are listed afresh and may be fewer than when the box was filled; a combo box also
    // reports -1 when nothing is selected.
    if (device < 0 || device >= inputs.size())
        return;
    m_camera = new QCamera(inputs[device], this);
    m_session->setCamera(m_camera);
    m_session->setVideoOutput(m_video);
    m_previewStack->setCurrentWidget(m_video);
    m_camera->start();
}

void Tfrmbase_add_pz::stopPreview()
{
    if (!m_camera)
        return;
    m_camera->stop();
    // The session lets go of the camera before it is deleted. The null pointer set afterwards
    // marks the stopped state that takeClicked tests, and makes a second call harmless.
    m_session->setCamera(nullptr);
    delete m_camera;
    m_camera = nullptr;
    m_previewStack->setCurrentWidget(m_noImage);
}

void Tfrmbase_add_pz::setStillPicture(const QImage& image)
{
    m_still->setImage(image);
    m_still->show();
    m_cut->hide();
    // pictureRect depends on the image, so this follows setImage. The frame is then centred: for a
    // picture centre at 160, 120 its corner is asked for at 70, 10.
    m_frame->setBounds(m_still->pictureRect());
    m_frame->moveWithin(m_still->pictureRect().center() - QPoint(kFrameSize.width() / 2, kFrameSize.height() / 2));
    setFrameShown(true);
}

void Tfrmbase_add_pz::takeClicked()
{
    if (!m_camera || !m_camera->isActive())
        return;
    QImage frame = m_video->videoSink()->videoFrame().toImage();
    // Without a usable frame from the camera the earlier still picture stays.
    if (!frame.isNull())
        setStillPicture(frame);
}

void Tfrmbase_add_pz::openFileClicked()
{
    std::optional<Photo> picture = PictureFileDialog::choose(this);
    // A cancelled choice or an empty photo changes nothing in the window.
    if (picture && !picture->isNull())
        setStillPicture(picture->image());
}

QRect Tfrmbase_add_pz::cutRect() const
{
    QRect shown = m_still->pictureRect();
    QImage image = m_still->image();
    // An empty shown rectangle would make the scale below a division by zero.
    if (image.isNull() || shown.isEmpty())
        return {};
    // Image pixels per screen pixel, applied to both directions. A 1280 by 960 image shown 320
    // wide gives 4, so a frame 70, 10 from the picture's corner becomes a source at 280, 40 of 720
    // by 880.
    double scale = double(image.width()) / shown.width();
    QPointF offset = m_frame->pos() - shown.topLeft();
    QRectF source(offset * scale, QSizeF(m_frame->size()) * scale);
    // Keeps the cut inside the image when rounding, or a picture smaller than the frame, would
    // reach past its edge; copy would fill such parts with blank pixels.
    return source.toRect().intersected(image.rect());
}

void Tfrmbase_add_pz::cutClicked()
{
    if (!m_still->hasImage()) {
        Messages::warning(this, QStringLiteral("还没有采集有照片，无法截取！"));
        return;
    }
    m_cut->setImage(m_still->image().copy(cutRect()));
    // The still is hidden but keeps its image, so cutting again takes the same piece from the
    // whole picture, not from the cut-out.
    m_still->hide();
    setFrameShown(false);
    m_cut->show();
}

void Tfrmbase_add_pz::saveClicked()
{
    // isHidden tells what this window hid itself, whether or not the window is on screen. A still
    // that was never cut is saved whole.
    if (!m_still->isHidden() && m_cut->isHidden()) {
        if (!m_still->hasImage()) {
            Messages::warning(this, QStringLiteral("还没有采集照片！"));
            return;
        }
        keep(m_still->image());
        return;
    }
    if (!m_cut->hasImage()) {
        Messages::warning(this, QStringLiteral("还没有截取有照片！"));
        return;
    }
    keep(m_cut->image());
}

void Tfrmbase_add_pz::keep(const QImage& image)
{
    m_result = image;
    accept();
}

// Both images go, so a save right after this ends in one of the two warnings of saveClicked.
void Tfrmbase_add_pz::clearClicked()
{
    m_still->setImage(QImage());
    m_cut->setImage(QImage());
    setFrameShown(false);
}

void Tfrmbase_add_pz::setFrameShown(bool shown)
{
    m_frame->setVisible(shown);
    m_hint->setVisible(shown);
}
