#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A strict walk over a workbook stream (BIFF5 or BIFF8) before FreeXL parses it: every record
// lies inside the stream, every record FreeXL reads at open is long enough for its fields,
// every string ends inside its record (or its CONTINUE records), every cell lies inside its
// sheet's declared dimensions (declared once) and names a format and a shared string that exist. A stream that
// passes gives FreeXL no length it could read past.
class BiffCheck {
public:
    // The rows and columns a sheet's DIMENSION record declares (FreeXL sets aside a cell for
    // each of them when it opens the file); both 0 when the sheet declares none.
    struct SheetSize {
        std::uint32_t rows = 0;
        std::uint32_t columns = 0;
    };
    // firstSheet, when given, receives the declared size of the first sheet.
    static bool isSound(const std::vector<std::uint8_t>& stream, SheetSize* firstSheet = nullptr);
};
