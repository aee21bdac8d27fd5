#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// Resident identity-card numbers: 15 digits (old form, born in the 1900s) or 18 characters
// ending in the check character.
enum class TIDNumType { idnum15, idnum18 };
enum class TSex { sexUnknown, sexMale, sexFemale };
enum class TChecksumRst { csNoChecksum, csChecksumError, csChecksumCorrect };

struct TIDNumInfo {
    TIDNumType IDNumType = TIDNumType::idnum15;
    QString RegionCode;
    QString RegionStr;
    QDate BirthDay;
    TSex Sex = TSex::sexUnknown;
    TChecksumRst ChecksumRst = TChecksumRst::csNoChecksum;
};

// Decodes a number; false (and a cleared info) for a wrong length, a non-digit, an impossible
// birth date or a wrong check character. RegionStr is left to RegionNameOf.
bool DecodeIDNum(const QString& text, TIDNumInfo& info);

// The check character (ISO 7064 MOD 11-2) of the first 17 digits of an 18-character text;
// a blank for any other text.
QChar CalcCheckChar(const QString& text);

// The program-wide region table read from regioncode.dat; true when it holds an entry.
bool LoadRegionCodes(const QString& fileName);
// Province, city and county names joined, or empty when the code is unknown.
QString RegionNameOf(const QString& code);
// Whether the region table has been read with at least one entry.
bool RegionCodesLoaded();
// Whether the table lists exactly this six-digit code.
bool IsRegionCodeListed(const QString& code);
