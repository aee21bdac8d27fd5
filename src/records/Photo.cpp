#include "records/Photo.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace {
constexpr int kJpegQuality = 90;

QByteArray encodeJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha: flatten onto white so a transparent bitmap does not turn black.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    opaque.save(&buffer, "JPG", kJpegQuality);
    return bytes;
}
} // namespace

Photo Photo::fromStored(const QByteArray& data, const QString& type)
{
    Photo photo;
    QString kind = type.trimmed().toLower();
    if (data.isEmpty() || kind.isEmpty())
        return photo;
    if (kind == QLatin1String("bmp")) {
        photo.m_image = QImage::fromData(data, "BMP");
    } else {
        photo.m_image = QImage::fromData(data, "JPG");
        if (!photo.m_image.isNull())
            photo.m_jpeg = data;
    }
    return photo;
}

bool Photo::isPictureFileName(const QString& path)
{
    QString name = path.trimmed().toLower();
    return name.endsWith(QLatin1String("jpg")) || name.endsWith(QLatin1String("jpeg"))
        || name.endsWith(QLatin1String("bmp"));
}

Photo Photo::fromFile(const QString& path, bool* ok)
{
    *ok = true;
    Photo photo;
    if (!isPictureFileName(path))
        return photo;
    QFile file(path.trimmed());
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    bool bitmap = path.trimmed().toLower().endsWith(QLatin1String("bmp"));
    photo = fromStored(data, bitmap ? QStringLiteral("bmp") : QStringLiteral("jpg"));
    *ok = !photo.isNull();
    return photo;
}

Photo Photo::fromImage(const QImage& image)
{
    Photo photo;
    photo.m_image = image;
    return photo;
}

bool Photo::isNull() const
{
    return m_image.isNull();
}

QImage Photo::image() const
{
    return m_image;
}

namespace {
// A JPEG side holds at most 65,500 pixels. A bitmap may be wider or taller; rather than lose
// such a photograph when the record is saved, it is scaled down to fit.
QImage withinJpegSize(const QImage& image)
{
    constexpr int kLargestJpegSide = 65500;
    if (image.width() <= kLargestJpegSide && image.height() <= kLargestJpegSide)
        return image;
    QSize fitting = image.size().scaled(kLargestJpegSide, kLargestJpegSide, Qt::KeepAspectRatio);
    return image.scaled(fitting.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

QByteArray Photo::storedData() const
{
    if (m_image.isNull())
        return {};
    return m_jpeg.isEmpty() ? encodeJpeg(withinJpegSize(m_image)) : m_jpeg;
}

QString Photo::storedType()
{
    return QStringLiteral("jpg");
}
