#pragma once

#include "scanning/Scanner.h"

#include <QVariant>

class SaneUse;

// The scanners of the system's scanner interface (SANE): USB scanners and, through the
// driverless backends, network ones. The interface is started once per process and ended
// when the last of these objects and its sessions are gone.
class SaneScanners : public Scanners {
public:
    SaneScanners();
    ~SaneScanners() override;
    QList<ScannerDevice> devices() override;
    std::unique_ptr<ScannerSession> open(const QString& name) override;

    // Sets one of the device's options by its name (for options the dialog does not offer).
    static void setOption(ScannerSession& session, const QString& option, const QVariant& value);

private:
    std::unique_ptr<SaneUse> m_use;
};
