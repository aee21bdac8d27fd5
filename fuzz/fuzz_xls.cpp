#include "FuzzInput.h"
#include "sheet/SheetReadError.h"
#include "sheet/XlsReader.h"

// Any bytes named .xls: the reader returns the first sheet or throws SheetReadError. FreeXL
// runs in a child process, so what is checked here is that a crash, hang or flood of records
// there stays an error message in the program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString path = FuzzInput::asFile(data, size, QStringLiteral(".xls"));
    try {
        SheetContent sheet = XlsReader().readFirstSheet(path);
        for (int row = 0; row < sheet.rowCount(); ++row)
            sheet.text(row, 0);
    } catch (const SheetReadError&) {
    }
    return 0;
}
