#pragma once

#include <QMap>
#include <QString>

// The scanner interface's own test device, configured in a folder of the test's own: the only
// backend listed is "test" (devices test:0 and test:1, each with a flatbed and a feeder).
// The interface reads where its configuration is once per process, so the folder is one for
// the whole test program and each device writes its configuration there again.
class SaneTestDevice {
public:
    // Lines of the device's configuration changed from those delivered, e.g. a delay a read.
    explicit SaneTestDevice(const QMap<QString, QString>& settings = {});
};
