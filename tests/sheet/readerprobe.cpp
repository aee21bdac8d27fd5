// Stands in for the .xls reader program in tst_readerprocess: tells, on descriptor 1, what it was
// started with: "env=<count> fds=<open descriptors> in=<access mode of descriptor 0>".
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

extern char** environ;

int main()
{
    int variables = 0;
    for (char** entry = environ; *entry; ++entry)
        ++variables;
    std::string fds;
    DIR* folder = opendir("/proc/self/fd");
    int own = folder ? dirfd(folder) : -1;
    while (dirent* entry = folder ? readdir(folder) : nullptr) {
        if (entry->d_name[0] == '.' || atoi(entry->d_name) == own)
            continue;
        fds += (fds.empty() ? "" : ",") + std::string(entry->d_name);
    }
    if (folder)
        closedir(folder);
    int mode = fcntl(0, F_GETFL) & O_ACCMODE;
    const char* in = mode == O_RDONLY ? "r" : mode == O_WRONLY ? "w" : "rw";
    std::string report = "env=" + std::to_string(variables) + " fds=" + fds + " in=" + in;
    return write(1, report.data(), report.size()) == ssize_t(report.size()) ? 0 : 1;
}
