#pragma once

#include "sheet/SheetReader.h"

// Reads .xls workbooks (the binary format of Excel 97 to 2003) with FreeXL. FreeXL does not
// survive every damaged file, so it runs in the separate, sandboxed program xlsreader
// (ReaderProcess) that sends the cells back as records; a crash or hang there becomes an error
// message here. The sheet's declared
// size is checked from a metadata-only pass before FreeXL sets aside room for its cells.
class XlsReader : public SheetReader {
public:
    SheetContent readFirstSheet(const QString& path) const override;

    // The reader program: beside this program, else in ../lib/chengchuan/; empty when absent.
    static QString readerProgram();

private:
    static void checkFile(const QString& path);
};
