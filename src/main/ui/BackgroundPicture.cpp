/*
 * Holds one JPEG picture and paints it scaled to the widget's size; load() reports a failure as
 * text and success as an empty string.
 */
#include "main/ui/BackgroundPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

BackgroundPicture::BackgroundPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setAutoFillBackground(true);
}

QString BackgroundPicture::load(const QString& file)
{
    if (!QFileInfo::exists(file))
        return QStringLiteral("找不到背景图片文件“%1”！").arg(file);
    QImageReader reader(file, "jpg");
    QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("背景图片文件“%1”不是有效的JPEG图片：%2").arg(file, reader.errorString());
    // Replaced only after a successful read, so a failed load leaves the former picture showing.
    m_picture = QPixmap::fromImage(image);
    update();
    return {};
}

bool BackgroundPicture::hasPicture() const
{
    return !m_picture.isNull();
}

void BackgroundPicture::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into the full rect ignores the picture's proportions.
    painter.drawPixmap(rect(), m_picture);
}
