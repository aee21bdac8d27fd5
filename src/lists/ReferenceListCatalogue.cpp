/*
 * Holds the fixed table of reference lists and builds each list's editor texts around its noun. A
 * command looks a definition up by table name and passes it on; the list, window and dialog then
 * take their SQL names, object names and messages from it, so their code names no particular list.
 */
#include "lists/ReferenceListCatalogue.h"

namespace {

QString nounOf(const ReferenceListDef& def)
{
    // The nouns hold non-ASCII text, so they are decoded as UTF-8; the ASCII names in the table go
    // through fromLatin1 where they are used.
    return QString::fromUtf8(def.noun);
}

} // namespace

// Rows fill ReferenceListDef by position, so a field added or moved in the struct must be matched
// in each row. The vector is built on the first call and lives until the program ends, so
// references and pointers into it can be kept.
const std::vector<ReferenceListDef>& ReferenceListCatalogue::lists()
{
    // The leaving reason ends up in the resignation archive, never in baseinfo.
    static const std::vector<ReferenceListDef> all = {
        { "nation_set", "nation", "Nation", "nationset", "民族类型", "TfrmMZSet", "Tfrmmzset_add", "Edtnation" },
        { "marriage_set", "hyzk", "Marriage", "marrset", "婚姻状况", "TfrmHYZKSet", "Tfrmhyzkset_add", "Edthyzk" },
        { "polity_set", "polity", "Polity", "zhengset", "政治面貌", "TfrmZZMMSet", "Tfrmzzmmset_add", "Edtzzmm" },
        { "literacy_set", "literacy", "Literacy", "wengset", "文化程度", "TfrmWHCDSet", "Tfrmwhcdset_add", "Edtwhcd" },
        { "specialty_set", "specialty", "Specialty", "zhuanyeset", "所学专业", "TfrmSXZYSet", "Tfrmsxzyset_add",
            "Edtzhuanye" },
        { "ligang_set", "ligang", nullptr, "lizhiset", "离职原因", "TfrmLGYYSet", "Tfrmlgyyset_add", "Edtlgyy" },
        { "technical_set", "technical", "Technical", "techset", "职称类型", "TfrmZCSet", "Tfrmzcset_add", "Edtzc" },
        { "business_set", "business", "Business", "bussset", "职务类型", "TfrmZWSet", "Tfrmzwset_add", "Edtzw" },
        { "worktype_set", "worktype", "WorkType", "workset", "工种类型", "TfrmGZSet", "Tfrmgzset_add", "Edtgz" },
    };
    return all;
}

const ReferenceListDef* ReferenceListCatalogue::find(QStringView table)
{
    for (const ReferenceListDef& def : lists()) {
        // The comparison is exact and case-sensitive: "nation_set" is found, "Nation_set" is not.
        if (table == QLatin1String(def.table))
            return &def;
    }
    return nullptr;
}

// For nation_set the noun 民族类型 gives 民族类型设置 here and 民族类型名称 as the column title.
QString ReferenceListDef::windowCaption() const
{
    return nounOf(*this) + QStringLiteral("设置");
}

QString ReferenceListDef::columnTitle() const
{
    return nounOf(*this) + QStringLiteral("名称");
}

QString ReferenceListDef::addCaption() const
{
    return QStringLiteral("新增") + nounOf(*this);
}

QString ReferenceListDef::modifyCaption() const
{
    return QStringLiteral("修改") + nounOf(*this);
}

QString ReferenceListDef::label() const
{
    return nounOf(*this) + QStringLiteral("：");
}

QString ReferenceListDef::emptyNameText() const
{
    return QStringLiteral("请填写") + nounOf(*this) + QStringLiteral("名称！");
}

QString ReferenceListDef::quoteText() const
{
    return nounOf(*this) + QStringLiteral("名称中不能出现引号！");
}

// For nation_set and the name 汉族 this gives 您添加的民族类型名称〖汉族〗已经存在，请核对！
QString ReferenceListDef::duplicateOnAddText(const QString& name) const
{
    return QStringLiteral("您添加的") + nounOf(*this) + QStringLiteral("名称〖") + name
        + QStringLiteral("〗已经存在，请核对！");
}

QString ReferenceListDef::duplicateOnRenameText() const
{
    return QStringLiteral("所修改的") + nounOf(*this) + QStringLiteral("名称重复！");
}

QString ReferenceListDef::deleteQuestion(const QString& name) const
{
    return QStringLiteral("确实要删除") + nounOf(*this) + QStringLiteral("〖") + name + QStringLiteral("〗吗？");
}

QString ReferenceListDef::nothingToDeleteText() const
{
    return QStringLiteral("表格内没有要删除的") + nounOf(*this) + QStringLiteral("数据！");
}

QString ReferenceListDef::nothingToModifyText() const
{
    return QStringLiteral("表格内没有要修改的") + nounOf(*this) + QStringLiteral("数据！");
}

QString ReferenceListDef::nothingToExportText() const
{
    return QStringLiteral("表格内没有要导出的") + nounOf(*this) + QStringLiteral("数据！");
}
