#include "records/IdNumber.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The delivered region table, so decoded codes are also looked up.
    LoadRegionCodes(QDir(QStringLiteral(REPO_DIR)).filePath(QStringLiteral("data/regioncode.dat")));
    return 0;
}

// Any text as a typed identity number: it decodes or is refused, and a decoded number has a
// real birth date, a sex and a check character consistent with its form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TIDNumInfo info;
    bool decoded = DecodeIDNum(text, info);
    CalcCheckChar(text);
    RegionNameOf(text.left(6));
    if (decoded) {
        if (!info.BirthDay.isValid() || info.Sex == TSex::sexUnknown)
            std::abort();
        if (info.IDNumType == TIDNumType::idnum18 && info.ChecksumRst != TChecksumRst::csChecksumCorrect)
            std::abort();
        RegionNameOf(info.RegionCode);
    }
    return 0;
}
