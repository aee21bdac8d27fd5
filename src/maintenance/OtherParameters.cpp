/*
 * Carries the program's settings between the settings row and the parameters window. Loading fills
 * the struct, check names the first value that cannot be accepted, and the two save methods write
 * separate sets of columns. Saving does not run the check itself, so the caller must do that
 * first.
 */
#include "maintenance/OtherParameters.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"

OtherParameters OtherParameters::load(Database& db)
{
    OtherParameters p;
    Statement row = db.prepare(QStringLiteral("select PicPath, BackPath, IsExit, ishetong, alerhetong, iszhen, "
                                              "alerzhen, isjia, alerjia, isadd, id_length, istuixiu, alertuixiu, "
                                              "iszhuanzheng, alerzhuanzheng from baseset order by id limit 1"));
    // With no settings row the defaults declared in the struct stand, for example 30 days for
    // contracts and 5 digits for numbers.
    if (!row.next())
        return p;
    // Columns are read by position, so the select list and these indexes must change together.
    p.picPath = row.text(0);
    p.backPath = row.text(1);
    p.isExit = row.integer(2) != 0;
    p.isHetong = row.integer(3) != 0;
    p.alerHetong = int(row.integer(4));
    p.isZhen = row.integer(5) != 0;
    p.alerZhen = int(row.integer(6));
    p.isJia = row.integer(7) != 0;
    p.alerJia = int(row.integer(8));
    p.isAdd = row.integer(9) != 0;
    p.idLength = int(row.integer(10));
    p.isTuixiu = row.integer(11) != 0;
    p.alerTuixiu = int(row.integer(12));
    p.isZhuanzheng = row.integer(13) != 0;
    p.alerZhuanzheng = int(row.integer(14));
    return p;
}

// The order decides which message is seen: with contract days 0 and a number length of 9, the
// contract refusal is returned and the length is not reached.
std::optional<OtherParameters::Refusal> OtherParameters::check() const
{
    if (alerHetong <= 0)
        return Refusal { Field::ContractDays, QStringLiteral("合同到期提醒天数不能为零！") };
    if (alerZhen <= 0)
        return Refusal { Field::CertificateDays, QStringLiteral("证件复审到期提醒天数不能为零！") };
    if (alerJia <= 0)
        return Refusal { Field::LeaveDays, QStringLiteral("销假到期提醒天数不能为零！") };
    if (idLength <= 0)
        return Refusal { Field::NumberLength, QStringLiteral("编号位数不能为零！") };
    // Lengths 1 to 8 pass; 9 is the first one refused.
    if (idLength >= 9)
        return Refusal { Field::NumberLength, QStringLiteral("编号位数最多只能为8位！") };
    if (alerTuixiu <= 0)
        return Refusal { Field::RetirementDays, QStringLiteral("退休提醒天数不能为零！") };
    if (alerZhuanzheng <= 0)
        return Refusal { Field::ProbationDays, QStringLiteral("转正提醒天数不能为零！") };
    return std::nullopt;
}

void OtherParameters::saveSettings(Database& db) const
{
    ChangeScope changeScope(db, ChangeKind::Parameters);
    // A folder of blanks counts as empty too, and other paths lose their outer spaces before they
    // are stored.
    QString folder = backPath.trimmed().isEmpty() ? QStringLiteral("123") : backPath.trimmed();
    db.execute(QStringLiteral("update baseset set IsExit=?, ishetong=?, iszhen=?, isjia=?, isadd=?, alerhetong=?, "
                              "alerzhen=?, alerjia=?, id_length=?, BackPath=?"),
        { int(isExit), int(isHetong), int(isZhen), int(isJia), int(isAdd), alerHetong, alerZhen, alerJia, idLength,
            folder });
    // This second update runs under the same change scope as the first.
    db.execute(QStringLiteral("update baseset set istuixiu=?, alertuixiu=?, iszhuanzheng=?, alerzhuanzheng=?"),
        { int(isTuixiu), alerTuixiu, int(isZhuanzheng), alerZhuanzheng });
}

void OtherParameters::savePicture(Database& db, const QString& path)
{
    ChangeScope changeScope(db, ChangeKind::Parameters);
    db.execute(QStringLiteral("update baseset set PicPath=?"), { path.trimmed() });
}
