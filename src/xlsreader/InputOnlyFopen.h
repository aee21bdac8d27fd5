#pragma once

// The name under which the reader program hands its input (descriptor 0) to FreeXL. In the
// reader, fopen opens this name and nothing else (InputOnlyFopen.cpp); elsewhere (the fuzz
// target) it is an ordinary path.
inline constexpr const char kReaderInputName[] = "/proc/self/fd/0";
