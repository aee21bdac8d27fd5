#include "FuzzInput.h"
#include "XlsSheetSender.h"

#include <fcntl.h>
#include <unistd.h>

// Any bytes named .xls, through FreeXL as the reader program runs it, here in the fuzzer's own
// process: a crash, overread or leak in FreeXL is a finding. (The program runs this code in its
// sandboxed reader, where such a crash is contained; contained is not harmless.)
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    QString path = FuzzInput::asFile(data, size, QStringLiteral(".xls"));
    sendXlsFirstSheet(sink, path.toLocal8Bit().constData());
    return 0;
}
