#include "records/RecordCard.h"

#include "db/Database.h"

namespace {

// Which named object of the card carries which field's caption.
const QHash<QString, QString>& captionObjects()
{
    static const QHash<QString, QString> objects = {
        { QStringLiteral("Cym"), QStringLiteral("Meo_Cym") },
        { QStringLiteral("BirthDate"), QStringLiteral("Meo_Csny") },
        { QStringLiteral("NativePlace"), QStringLiteral("Meo_NativePlace") },
        { QStringLiteral("Nation"), QStringLiteral("Meo_Nation") },
        { QStringLiteral("Polity"), QStringLiteral("Meo_Polity") },
        { QStringLiteral("PolityDate"), QStringLiteral("Meo_PolityDate") },
        { QStringLiteral("Marriage"), QStringLiteral("Meo_Marriage") },
        { QStringLiteral("Literacy"), QStringLiteral("Meo_Literacy") },
        { QStringLiteral("Phone1"), QStringLiteral("Meo_Phone") },
        { QStringLiteral("Mobile"), QStringLiteral("Meo_Mobile") },
        { QStringLiteral("Address"), QStringLiteral("Meo_Address") },
        { QStringLiteral("Hukou"), QStringLiteral("Meo_Hukou") },
        { QStringLiteral("CodeID"), QStringLiteral("Meo_CodeID") },
        { QStringLiteral("School"), QStringLiteral("Meo_School") },
        { QStringLiteral("Bysj"), QStringLiteral("Meo_Bysj") },
        { QStringLiteral("Email"), QStringLiteral("Meo_Email") },
        { QStringLiteral("Interest"), QStringLiteral("Meo_Interest") },
        { QStringLiteral("EmployDate"), QStringLiteral("Meo_EmployDate") },
        { QStringLiteral("Dah"), QStringLiteral("Meo_Dah") },
        { QStringLiteral("Department"), QStringLiteral("Meo_Department") },
        { QStringLiteral("Technical"), QStringLiteral("Meo_Technical") },
        { QStringLiteral("TechnicalDate"), QStringLiteral("Meo_TechnicalDate") },
        { QStringLiteral("Business"), QStringLiteral("Meo_Business") },
        { QStringLiteral("BusinessDate"), QStringLiteral("Meo_BusinessDate") },
        { QStringLiteral("WorkType"), QStringLiteral("Meo_WorkType") },
        { QStringLiteral("Hkgk"), QStringLiteral("Meo_Hkgk") },
        { QStringLiteral("Hkgksj"), QStringLiteral("Meo_Hkgksj") },
        { QStringLiteral("Hkqcsj"), QStringLiteral("Meo_Hkqcsj") },
        { QStringLiteral("Specialty"), QStringLiteral("Meo_Specialty") },
        { QStringLiteral("JobDate"), QStringLiteral("Meo_JobDate") },
        { QStringLiteral("Zzdjqk"), QStringLiteral("Meo_Zzdjqk") },
        { QStringLiteral("Jhsyqk"), QStringLiteral("Meo_Jhsyqk") },
        { QStringLiteral("Ndkhqk"), QStringLiteral("Meo_Ndkhqk") },
        { QStringLiteral("Gongzi"), QStringLiteral("Meo_Gongzi") },
        { QStringLiteral("Zhufang"), QStringLiteral("Meo_Zhufang") },
        { QStringLiteral("Yanglao"), QStringLiteral("Meo_Yanglao") },
        { QStringLiteral("Yiliao"), QStringLiteral("Meo_Yiliao") },
        { QStringLiteral("grjl"), QStringLiteral("Meo_grjl") },
        { QStringLiteral("jtcy"), QStringLiteral("Meo_jtcy") },
        { QStringLiteral("xljy"), QStringLiteral("Meo_xljy") },
        { QStringLiteral("jckh"), QStringLiteral("Meo_jckh") },
        { QStringLiteral("gzjl"), QStringLiteral("Meo_gzjl") },
    };
    return objects;
}

} // namespace

QString RecordCard::templateName()
{
    return QStringLiteral("baseinfo.rmf");
}

QHash<QString, QString> RecordCard::objectTexts(Database& db)
{
    QHash<QString, QString> texts;
    Statement captions
        = db.prepare(QStringLiteral("select zd, zd_name, old_name, sg from zdsz where biao='baseinfo' order by id"));
    while (captions.next()) {
        QString object = captionObjects().value(captions.text(0));
        if (!object.isEmpty())
            texts.insert(object, captions.integer(3) == 1 ? captions.text(2) : captions.text(1));
    }
    texts.insert(QStringLiteral("Meo_Title"),
        db.scalar(QStringLiteral("select Title from baseset order by id limit 1")).toString());
    return texts;
}

QString RecordCard::dataSql()
{
    return QStringLiteral("select * from baseinfo where BID=? and sflz=0");
}
