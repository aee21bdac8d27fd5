#pragma once

#include <QString>
#include <optional>

class Database;

// The settings of the window "其它参数设置", as kept in the one row of `baseset`.
struct OtherParameters {
    QString picPath; // background picture, "123" = background.jpg beside the program
    QString backPath; // backup folder with its trailing separator, "123" = backup/
    bool isExit = false;
    bool isHetong = false;
    int alerHetong = 30;
    bool isZhen = false;
    int alerZhen = 30;
    bool isJia = false;
    int alerJia = 3;
    bool isAdd = false;
    int idLength = 5;
    bool isTuixiu = false; // retirement reminder
    int alerTuixiu = 90;
    bool isZhuanzheng = false; // probation-end reminder
    int alerZhuanzheng = 15;

    // The field a refusal points at, so the window can put the focus there.
    enum class Field { ContractDays, CertificateDays, LeaveDays, NumberLength, RetirementDays, ProbationDays };
    struct Refusal {
        Field field;
        QString message;
    };

    static OtherParameters load(Database& db);
    // The checks of the save, in their order; the first that fails. Day counts are
    // checked even when their reminder is off.
    std::optional<Refusal> check() const;
    // Writes everything but the picture; an empty folder is stored as "123".
    void saveSettings(Database& db) const;
    // Writes the picture path alone (the picture page saves on its own).
    static void savePicture(Database& db, const QString& path);
};
