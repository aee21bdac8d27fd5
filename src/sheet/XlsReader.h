#pragma once

#include "sheet/SheetReader.h"

// Reads .xls workbooks (the binary format of Excel 97 to 2003) with FreeXL. The sheet's
// declared size is checked from a metadata-only pass before FreeXL lays out its cells.
class XlsReader : public SheetReader {
public:
    SheetContent readFirstSheet(const QString& path) const override;

private:
    static void checkFile(const QString& path);
    static void checkDeclaredSize(const QString& path);
    static QVariant cellValue(const void* handle, unsigned row, unsigned short column);
};
