#include "FuzzInput.h"
#include "sheet/SheetReadError.h"
#include "sheet/XlsxReader.h"

// Any bytes named .xlsx: the reader returns the first sheet or throws SheetReadError, and
// nothing else (no crash, no other exception, no hang, memory within its limits).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString path = FuzzInput::asFile(data, size, QStringLiteral(".xlsx"));
    try {
        SheetContent sheet = XlsxReader().readFirstSheet(path);
        for (int row = 0; row < sheet.rowCount(); ++row)
            sheet.text(row, 0);
    } catch (const SheetReadError&) {
    }
    return 0;
}
