#pragma once

// Reads the first sheet of the .xls file at path with FreeXL and writes its cells to fd as
// XlsRecordFormat records, ending with End or one Failure record. Returns the exit code of the
// reader program: 0 when every record was written. Plain C and POSIX calls only, so the same
// code runs inside the sandbox and under the fuzzer.
int sendXlsFirstSheet(int fd, const char* path);
