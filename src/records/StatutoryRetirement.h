#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The retirement category of a post (退休类别). It is a fact of the post, not of the person's
// sex: a woman in a cadre post retires from the original age 55, in a worker's post from 50.
enum class RetirementCategory { Unknown, Male, Female55, Female50 };

// The statutory retirement age under the gradual raise in force from January 2025: for each
// category, staff who reach the original age from January 2025 on retire one month later for
// every few months of birth after the first affected birth month, up to a fixed cap.
class StatutoryRetirement {
public:
    struct Age {
        int years = 0;
        int months = 0;
    };

    // The stored texts, in the order a form offers them.
    static QStringList categoryTexts();
    static QString textOf(RetirementCategory category);
    // Unknown for an empty or unrecognised text.
    static RetirementCategory categoryOf(const QString& text);
    // What a new record proposes from its sex; the earlier of the two women's categories,
    // so that a wrong guess brings the reminder early rather than late.
    static RetirementCategory proposedFor(const QString& sex);

    // The statutory age for someone of the category born on that day; {0, 0} when unknown.
    static Age age(const QDate& birth, RetirementCategory category);
    // The first day of the month in which the person reaches the statutory age; invalid when
    // the birth date or the category is unknown.
    static QDate month(const QDate& birth, RetirementCategory category);
    // "2039年9月".
    static QString monthText(const QDate& month);
};
