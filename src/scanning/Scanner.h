#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

// A scanner as the system lists it.
struct ScannerDevice {
    QString name; // what opens it, e.g. "test:0"
    QString vendor;
    QString model;
    QString type;
    QString label() const;
};

enum class ScanMode { Colour, Grey, BlackWhite };

// The Chinese name of the mode, as a page row records it (彩色, 灰度, 黑白).
QString scanModeName(ScanMode mode);

struct ScanSettings {
    QString source; // as the device names it; empty: the device's own choice
    int dpi = 300;
    ScanMode mode = ScanMode::Grey;
};

// A scanner refused or failed; the message is for the clerk.
class ScanError : public std::runtime_error {
public:
    explicit ScanError(const QString& message);
    QString message() const;

private:
    QString m_message;
};

// One opened scanner. nextPage() blocks until a page has arrived; cancel() may be called from
// another thread to end the page being read.
class ScannerSession {
public:
    virtual ~ScannerSession();
    virtual QString deviceName() const = 0;
    virtual QStringList sources() const = 0;
    virtual QList<ScanMode> modes() const = 0;
    // The resolutions the device offers (a range is given as its usual steps within it).
    virtual QList<int> resolutions() const = 0;
    // Throws ScanError when the device refuses a value.
    virtual void apply(const ScanSettings& settings) = 0;
    // The next page, or nothing when the feeder (or the flatbed's one page) is done.
    // Throws ScanError on a jam, a lost device or a cancel.
    virtual std::optional<QImage> nextPage() = 0;
    virtual void cancel() = 0;
};

class Scanners {
public:
    virtual ~Scanners();
    // Throws ScanError when the scanner interface cannot be reached.
    virtual QList<ScannerDevice> devices() = 0;
    virtual std::unique_ptr<ScannerSession> open(const QString& name) = 0;
};
