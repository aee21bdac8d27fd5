#pragma once

#include <QTemporaryDir>

// The scanner interface's own test device, configured in a folder of the test's own: the only
// backend listed is "test" (devices test:0 and test:1, each with a flatbed and a feeder).
class SaneTestDevice {
public:
    SaneTestDevice();
    ~SaneTestDevice();

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};
