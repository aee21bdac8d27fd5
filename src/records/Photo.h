#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A personnel photograph as a form holds it: the picture to show and, when it already is
// JPEG, the JPEG bytes to store unchanged. Bitmaps (a chosen .bmp file, a camera picture,
// an older row stored as "bmp") are converted to JPEG in memory when the record is saved.
class Photo {
public:
    Photo() = default;

    // What baseinfo holds: Photo and P_Type. "bmp" is read as a bitmap, another non-empty
    // type as JPEG; no data or no type is no photo.
    static Photo fromStored(const QByteArray& data, const QString& type);
    // A picture file chosen by the user. The type is judged by the name's ending, ignoring
    // case: "jpg"/"jpeg" and "bmp". Other names give an empty photo; ok tells whether the
    // file could be read. Only a regular file of at most 20 MB is read, and the picture is
    // stored re-encoded, without the file's own data (such as where it was taken).
    static Photo fromFile(const QString& path, bool* ok);
    static Photo fromImage(const QImage& image);
    static bool isPictureFileName(const QString& path);

    bool isNull() const;
    QImage image() const;

    // The bytes to store (JPEG) and their type "jpg"; empty bytes and an empty type for no photo.
    QByteArray storedData() const;
    static QString storedType();

private:
    QImage m_image;
    QByteArray m_jpeg;
};
