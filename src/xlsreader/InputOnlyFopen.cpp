#include "InputOnlyFopen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// FreeXL opens the workbook by name with fopen and reads it through stdio. Defined in the
// reader program, this fopen takes the place of the C library's for FreeXL too: the one name
// it answers is the input's, served from descriptor 0 without asking the kernel to open a
// file, and every other name is refused. The sandbox's filter refuses every open as well, so
// nothing but the input can be read however the parser is led astray.
extern "C" FILE* fopen(const char* path, const char* mode)
{
    if (!path || !mode || std::strcmp(path, kReaderInputName) != 0 || mode[0] != 'r' || std::strchr(mode, '+')) {
        errno = EACCES;
        return nullptr;
    }
    // A descriptor of its own for each stream: fclose closes it, the input stays open.
    int copy = dup(0);
    if (copy < 0)
        return nullptr;
    FILE* stream = fdopen(copy, "r");
    if (!stream)
        close(copy);
    else
        rewind(stream);
    return stream;
}

extern "C" FILE* fopen64(const char* path, const char* mode)
{
    return fopen(path, mode);
}
