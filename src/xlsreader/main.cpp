#include "InputOnlyFopen.h"
#include "ReaderSandbox.h"
#include "XlsSheetSender.h"

#include <fcntl.h>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
#define READER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define READER_SANITIZED 1
#endif
#endif

#ifdef READER_SANITIZED
// A sanitized reader that asks for more memory than its limit gets none, as an ordinary one
// does, rather than a report and an end. Its leaks are not looked for at exit: that needs
// threads and tracing, which its filter refuses; the fuzz target runs the same code under
// LeakSanitizer in its own process.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:detect_leaks=0";
}
#endif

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
