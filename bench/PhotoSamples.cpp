/*
 * Draws simple random portraits and encodes each as a JPEG near a wanted size. make() seeds one
 * generator and passes it by reference through every portrait, so each picture depends on the
 * draws before it. jpegNear() then encodes the finished image repeatedly, which uses no random
 * numbers.
 */
#include "PhotoSamples.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <random>

namespace {

QImage portrait(std::mt19937_64& random)
{
    std::uniform_int_distribution<int> channel(40, 220);
    QImage image(300, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 0, 400);
    background.setColorAt(0, QColor(channel(random), channel(random), 255));
    background.setColorAt(1, QColor(channel(random), channel(random), channel(random)));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(channel(random), channel(random), channel(random)));
    painter.drawRoundedRect(40, 260, 220, 160, 60, 60); // shoulders
    painter.setBrush(QColor(235, 200, 170));
    painter.drawEllipse(95, 90, 110, 140); // face
    painter.setBrush(QColor(40, 30, 25));
    painter.drawChord(90, 70, 120, 90, 0, 180 * 16); // hair
    // Painting must end before the loop below writes to the image's memory directly.
    painter.end();
    // Grain like a scanned photograph keeps the JPEG from compressing to nothing.
    std::uniform_int_distribution<int> grain(-18, 18);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset for all three channels changes the brightness and leaves the tint nearly
            // alone; clamping stops wrap-around, as 255 + 10 stays 255.
            int d = grain(random);
            QRgb p = line[x];
            line[x] = qRgb(
                std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255), std::clamp(qBlue(p) + d, 0, 255));
        }
    }
    return image;
}

QByteArray jpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// The quality whose file comes closest to the target size.
QByteArray jpegNear(const QImage& image, int targetBytes)
{
    // A binary search that relies on the size growing with quality: 52 is tried first and, if that
    // is too small, 76. A target below the size at quality 5 keeps that first encoding.
    int low = 5, high = 100;
    QByteArray best = jpeg(image, low);
    while (low <= high) {
        int quality = (low + high) / 2;
        QByteArray bytes = jpeg(image, quality);
        if (std::abs(bytes.size() - targetBytes) < std::abs(best.size() - targetBytes))
            best = bytes;
        if (bytes.size() < targetBytes)
            low = quality + 1;
        else
            high = quality - 1;
    }
    return best;
}

} // namespace

std::vector<QByteArray> PhotoSamples::make(int count, int targetBytes, quint64 seed)
{
    std::mt19937_64 random(seed ^ 0x5eedf00dULL);
    std::vector<QByteArray> photos;
    for (int i = 0; i < count; ++i)
        photos.push_back(jpegNear(portrait(random), targetBytes));
    return photos;
}
