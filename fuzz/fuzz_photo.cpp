#include "FuzzInput.h"
#include "records/Photo.h"

#include <QCoreApplication>
#include <QImage>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Image plugins (JPEG) are found through the application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

// Any bytes as a photograph, the first byte choosing JPEG or bitmap and whether they come
// from the database or from a chosen file: the photo shows as a picture or as none, and a
// picture shown is one that would be stored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool bitmap = data[0] & 1;
    const bool fromFile = data[0] & 2;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Photo photo;
    if (fromFile) {
        bool ok = false;
        photo = Photo::fromFile(
            FuzzInput::asFile(data + 1, size - 1, bitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg")), &ok);
    } else {
        photo = Photo::fromStored(bytes, bitmap ? QStringLiteral("bmp") : QStringLiteral("jpg"));
    }
    QImage image = photo.image();
    if (!image.isNull() && photo.storedData().isEmpty())
        std::abort();
    return 0;
}
