#pragma once

#include <cstdint>

// The stream the .xls reader program (src/xlsreader) writes to its pipe and XlsReader reads:
// records of kind (1 byte), row (4), column (2), payload length (4), payload, in host order.
// Plain C++ only: the reader program links no Qt.
namespace XlsRecordFormat {

enum Kind : char {
    Failure = 'F', // row: FailureReason, payload: FreeXL status (int)
    SheetName = 'N',
    Integer = 'I',
    Real = 'R',
    Text = 'S',
    Date = 'D', // payload "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"
    End = 'Z',
};

enum FailureReason : std::uint32_t {
    OpenFailed,
    Encrypted,
    NoSheet,
    SheetUnreadable,
    TooManyRows,
    TooManyColumns,
    TooManyCells
};

constexpr int headerSize = 11;

// The status a Failure carries when the reader refused the file before FreeXL saw it.
constexpr int beforeParser = -1;

// The same bounds as SheetLimits (checked there), applied before FreeXL sets aside its cells.
constexpr unsigned maxRows = 100000;
constexpr unsigned maxColumns = 256;
constexpr long long maxCells = 5000000;

} // namespace XlsRecordFormat
