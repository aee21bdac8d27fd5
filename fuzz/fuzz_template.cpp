#include "FuzzInput.h"
#include "report/ReportError.h"
#include "report/ReportTemplate.h"

// Any bytes as a report template file: it loads or throws ReportError; a loaded template can
// be written out again and read back the same way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString path = FuzzInput::asFile(data, size, QStringLiteral(".rmf"));
    try {
        ReportTemplate loaded = ReportTemplate::load(path);
        loaded.pageLayout();
        loaded.objectNames();
        QByteArray written = loaded.toBytes();
        ReportTemplate::load(FuzzInput::asFile(
            reinterpret_cast<const uint8_t*>(written.constData()), size_t(written.size()), QStringLiteral(".rmf")));
    } catch (const ReportError&) {
    }
    return 0;
}
