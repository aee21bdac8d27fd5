#pragma once

#include "base/Clock.h"

#include <QDate>
#include <QString>

// What is wrong with an identity number typed into a record, if anything.
enum class IdNumberProblem {
    None, // empty, or a real number
    Length, // neither 18 nor 15 characters
    Characters, // a letter or sign where digits belong (only the 18th may be X)
    BirthDate, // the birth-date digits name no real day, or a day still to come
    CheckDigit, // the 18th character is not the check character of the first 17
};

// The check of an identity number at entry (GB 11643): 18 characters with the right check
// character and a real birth date; an old 15-digit number is accepted and converted to the
// 18-character form. An empty number is allowed.
struct IdNumberCheck {
    IdNumberProblem problem = IdNumberProblem::None;
    QString typed; // trimmed
    QString normalised; // the 18-character form with an upper-case X; empty when wrong or empty
    QDate birthDate;
    QString sex; // "男" or "女"
    QString regionCode;
    QChar expectedCheck; // the right check character when problem is CheckDigit

    static IdNumberCheck of(const QString& text, const QDate& today = Clock::today());

    bool isEmpty() const;
    bool isValid() const; // a real number (not empty)
    bool wasConverted() const; // a 15-digit number given in the 18-character form
    // The refusal, saying what is wrong; empty when nothing is.
    QString message() const;
    // The warning for a region code the loaded table does not list; empty when it is listed
    // or when no table is loaded.
    QString regionWarning() const;
};
