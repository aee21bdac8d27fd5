#pragma once

#include "history/ChangeCheckpoint.h"
#include "report/ReportEngine.h"

#include <QImage>

// "变更记录校验单": one page that takes a checkpoint of the history out of the archive — the
// organisation, the date, the number of entries and the root as text and as a QR code, and the
// key that signed it — so that an office can later show that its history since that day was
// only appended to. Laid out here rather than in a template file: its text is no one's to edit.
class CheckpointSheet {
public:
    static ReportTemplate layout();
    static ReportEngine engine(const QString& title, const ChangeCheckpoint& checkpoint);
    // The checkpoint's code (ChangeCheckpoint::code) as a QR code, one module per `scale` pixels.
    static QImage qrCode(const QString& text, int scale = 8);
};
