#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A strict walk over a workbook stream (BIFF5 or BIFF8) before FreeXL parses it: every record
// lies inside the stream, every record FreeXL reads at open is long enough for its fields,
// every string ends inside its record (or its CONTINUE records), every cell lies inside its
// sheet's declared dimensions and names a format and a shared string that exist. A stream that
// passes gives FreeXL no length it could read past.
class BiffCheck {
public:
    static bool isSound(const std::vector<std::uint8_t>& stream);
};
