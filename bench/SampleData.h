#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <random>
#include <vector>

// Deterministic, plausible values for a generated archive. Every value comes from one
// seeded generator, so the same seed gives the same archive on every machine.
class SampleData {
public:
    explicit SampleData(quint64 seed);

    int number(int low, int high); // inclusive
    bool chance(int percent);
    QString pick(const QStringList& values);
    // Picks the first values far more often than the rest, as real lists are skewed.
    QString pickSkewed(const QStringList& values);

    QString personName(bool male);
    QString sex();
    QDate dateBetween(const QDate& first, const QDate& last);
    QString identityNumber(const QDate& birth, bool male);
    QString mobile();
    QString phone();
    QString account(int digits);
    QString address();
    QString place();
    QString school();
    QString interest();
    // Several sentences of a life story, around the given number of characters.
    QString longText(int characters);

private:
    std::mt19937_64 m_random;
};
