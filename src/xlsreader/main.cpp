#include "InputOnlyFopen.h"
#include "ReaderSandbox.h"
#include "XlsSheetSender.h"

#include <fcntl.h>
#include <sys/stat.h>

// The .xls reader program. XlsReader starts it with the chosen file open read-only as
// descriptor 0, a pipe as descriptor 1, no other descriptor and an empty environment; it sends
// the first sheet's cells down the pipe. It reads no arguments and opens no file.
int main()
{
    struct stat file { };
    if (fstat(0, &file) != 0 || !S_ISREG(file.st_mode) || (fcntl(0, F_GETFL) & O_ACCMODE) != O_RDONLY)
        return 2;
    if (!enterReaderSandbox())
        return 3;
    return sendXlsFirstSheet(1, kReaderInputName);
}
