#include "records/ui/Tfrmbase_Pic.h"

#include "base/ui/DialogRunner.h"
#include "records/ui/PhotoBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

Tfrmbase_Pic::Tfrmbase_Pic(const QImage& image, QWidget* parent)
    : QDialog(parent)
    , m_picture(new PhotoBox(QString(), this))
{
    setObjectName(QStringLiteral("Tfrmbase_Pic"));
    setWindowTitle(QStringLiteral("照片大图"));
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFrameShape(QFrame::NoFrame);
    m_picture->setImage(image);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setToolTip(QStringLiteral("单击关闭"));
    connect(m_picture, &PhotoBox::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    // Large, but never larger than the screen leaves room for.
    QSize available = QGuiApplication::primaryScreen()->availableSize() * 0.85;
    // Shrinks but never enlarges: with 1600 by 900 available, a 2000 by 1500 image gives 1200 by
    // 900. The next line keeps the window at least 360 by 440 for small pictures.
    QSize size = image.size().scaled(image.size().boundedTo(available), Qt::KeepAspectRatio);
    resize(size.expandedTo(QSize(360, 440)));
}

void Tfrmbase_Pic::showPicture(const QImage& image, QWidget* parent, const QString& caption)
{
    Tfrmbase_Pic window(image, parent);
    window.setWindowTitle(caption);
    DialogRunner::run(window);
}
