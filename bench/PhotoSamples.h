#pragma once

#include <QByteArray>
#include <vector>

// A few distinct portrait-sized JPEG photographs of about the given size, reused across
// the staff of a generated archive.
class PhotoSamples {
public:
    static std::vector<QByteArray> make(int count, int targetBytes, quint64 seed);
};
