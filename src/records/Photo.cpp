#include "records/Photo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kJpegQuality = 90;
constexpr qint64 kLargestFile = 20 * 1024 * 1024;
constexpr int kLargestSide = 16384;

// A regular file of at most kLargestFile bytes, read whole. Anything else (a device, a pipe,
// a link to one, a huge file) is refused without reading it: opened without waiting, looked
// at through the open handle, read no further than the limit.
bool readPictureFile(const QString& path, QByteArray* data)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestFile)
        return false;
    *data = file.read(kLargestFile + 1);
    return data->size() <= kLargestFile;
}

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
    *ok = false;
    QByteArray data;
    if (!readPictureFile(path.trimmed(), &data))
        return photo;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    bool bitmap = path.trimmed().toLower().endsWith(QLatin1String("bmp"));
    QImageReader reader(&buffer, bitmap ? "BMP" : "JPG");
    reader.setAutoTransform(true); // the camera's orientation, before its data is dropped
    QSize size = reader.size();
    if (!size.isValid() || size.width() > kLargestSide || size.height() > kLargestSide)
        return photo;
    // Kept as a picture only: stored re-encoded, so the camera's data (the place where the
    // photograph was taken, for one) never enters the archive.
    photo.m_image = reader.read();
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
