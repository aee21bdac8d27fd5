/*
 * Holds the fixed description of the baseinfo columns and answers questions about it from one
 * table, kFields. The grid list is a filtered view of that table, while the caption list follows
 * its own order in kCaptionOrder and finds each entry by name. Callers receive references or
 * pointers into kFields, not copies, so they own nothing and must not delete what they get.
 */
#include "records/FieldCatalogue.h"

namespace {

using K = FieldKind;

// The order here is the order that fields and gridFields return, so moving a row moves a grid
// column. Each ListValue row names its reference table and the other kinds have nullptr. Width and
// visibility are separate: grjl has width 200 but is not shown by default, so it is a grid column
// that starts hidden, while regdate has width 0 and is no grid column at all. Column names must
// stay plain Latin-1 and captions UTF-8, because they are decoded that way.
const std::vector<FieldDef> kFields = {
    { "BID", "编号", K::Text, nullptr, 70, true, false },
    { "Name", "姓名", K::Text, nullptr, 70, true, false },
    { "Cym", "曾用名", K::Text, nullptr, 70, true, true },
    { "Sex", "性别", K::Choice, nullptr, 40, true, false },
    { "Nation", "民族", K::ListValue, "nation_set", 60, true, true },
    { "BirthDate", "出生日期", K::Date, nullptr, 80, true, true },
    { "NativePlace", "籍贯", K::Text, nullptr, 80, true, true },
    { "Polity", "政治面貌", K::ListValue, "polity_set", 80, true, true },
    { "PolityDate", "入党团时间", K::Text, nullptr, 80, true, true },
    { "Marriage", "婚姻状况", K::ListValue, "marriage_set", 60, true, true },
    { "Address", "家庭住址", K::Text, nullptr, 200, true, true },
    { "Hukou", "户口所在地", K::Text, nullptr, 120, true, true },
    { "Literacy", "文化程度", K::ListValue, "literacy_set", 70, true, true },
    { "Specialty", "所学专业", K::ListValue, "specialty_set", 100, true, true },
    { "School", "毕业学校", K::Text, nullptr, 120, true, true },
    { "Bysj", "毕业时间", K::Text, nullptr, 80, true, true },
    { "CodeID", "身份证号码", K::Text, nullptr, 150, true, true },
    { "Phone1", "联系电话", K::Text, nullptr, 100, true, true },
    { "Mobile", "手机号码", K::Text, nullptr, 100, true, true },
    { "Email", "电子邮件", K::Text, nullptr, 120, true, true },
    { "Interest", "兴趣爱好", K::Text, nullptr, 100, true, true },
    { "JobDate", "参加工作时间", K::Date, nullptr, 90, true, true },
    { "gl", "工龄", K::Integer, nullptr, 40, true, true },
    { "EmployDate", "入本单位时间", K::Date, nullptr, 90, true, true },
    { "bdwgl", "本单位工龄", K::Integer, nullptr, 70, true, true },
    { "Hkgk", "户口是否挂靠", K::Choice, nullptr, 80, true, true },
    { "Hkgksj", "户口挂靠时间", K::Text, nullptr, 90, true, true },
    { "Hkqcsj", "户口迁出时间", K::Text, nullptr, 90, true, true },
    { "WorkType", "工种", K::ListValue, "worktype_set", 80, true, true },
    { "Department", "部门", K::DepartmentPath, nullptr, 160, true, true },
    { "Technical", "职称", K::ListValue, "technical_set", 90, true, true },
    { "TechnicalDate", "职称聘任时间", K::Text, nullptr, 90, true, true },
    { "Business", "职务", K::ListValue, "business_set", 80, true, true },
    { "BusinessDate", "职务任职时间", K::Text, nullptr, 90, true, true },
    { "Zzdjqk", "转正定级情况", K::Text, nullptr, 100, true, true },
    { "Jhsyqk", "计划生育情况", K::Text, nullptr, 100, true, true },
    { "Ndkhqk", "年度考核情况", K::Text, nullptr, 100, true, true },
    { "Gongzi", "工资银行账号", K::Text, nullptr, 140, true, true },
    { "Yiliao", "医疗保险账号", K::Text, nullptr, 140, true, true },
    { "Yanglao", "养老保险账号", K::Text, nullptr, 140, true, true },
    { "Zhufang", "住房公积金账号", K::Text, nullptr, 140, true, true },
    { "grjl", "个人简历", K::LongText, nullptr, 200, false, true },
    { "jtcy", "家庭成员", K::LongText, nullptr, 200, false, true },
    { "xljy", "学历教育", K::LongText, nullptr, 200, false, true },
    { "jckh", "奖惩考核", K::LongText, nullptr, 200, false, true },
    { "gzjl", "工作经历", K::LongText, nullptr, 200, false, true },
    { "Dah", "档案号", K::Text, nullptr, 80, true, true },
    { "regdate", "登记日期", K::Date, nullptr, 0, false, true },
    { "reguser", "登记人", K::Text, nullptr, 0, false, true },
    { "Photo", "照片", K::Photo, nullptr, 0, false, false },
};

// The custom-caption rows in their delivered order: the category fields of the statistics
// follow one another from Sex to bdwgl.
const char* const kCaptionOrder[] = {
    "Cym",
    "BirthDate",
    "NativePlace",
    "Sex",
    "Nation",
    "Polity",
    "Marriage",
    "Literacy",
    "Specialty",
    "gl",
    "Department",
    "Technical",
    "Business",
    "WorkType",
    "bdwgl",
    "PolityDate",
    "School",
    "Bysj",
    "Hukou",
    "JobDate",
    "Phone1",
    "Mobile",
    "CodeID",
    "Email",
    "Address",
    "Interest",
    "Dah",
    "regdate",
    "reguser",
    "TechnicalDate",
    "BusinessDate",
    "EmployDate",
    "Hkgk",
    "Hkgksj",
    "Zzdjqk",
    "Jhsyqk",
    "Hkqcsj",
    "Ndkhqk",
    "Gongzi",
    "Zhufang",
    "Yanglao",
    "Yiliao",
    "grjl",
    "jtcy",
    "xljy",
    "jckh",
    "gzjl",
};

} // namespace

// The vector is built during start-up, before main. An initialiser of a static object in another
// source file must not rely on it, since the order between source files is not defined.
const std::vector<FieldDef>& FieldCatalogue::fields()
{
    return kFields;
}

// The pointers stay valid until the program ends, because kFields is constant and does not
// reallocate.
std::vector<const FieldDef*> FieldCatalogue::gridFields()
{
    std::vector<const FieldDef*> result;
    for (const FieldDef& field : kFields) {
        // Width alone decides. Photo, regdate and reguser have 0 and drop out; the shownByDefault
        // flag plays no part.
        if (field.gridWidth > 0)
            result.push_back(&field);
    }
    return result;
}

// BID, Name and Photo are not in kCaptionOrder and so are not returned. Sex is returned although
// its renamable flag is false, so a caller that lets captions be edited has to look at that flag.
std::vector<const FieldDef*> FieldCatalogue::captionFields()
{
    std::vector<const FieldDef*> result;
    // find gives nullptr for a name it does not know, and that pointer would be passed on
    // unchecked. Each name in kCaptionOrder must therefore have a row in kFields; rename or remove
    // a column in both.
    for (const char* column : kCaptionOrder)
        result.push_back(find(QString::fromLatin1(column)));
    return result;
}

// Scans the table from the top, ignoring case, so "bid" finds BID. The name must match in full:
// "baseinfo.BID" or an empty name gives nullptr, which callers have to test for.
const FieldDef* FieldCatalogue::find(QStringView column)
{
    for (const FieldDef& field : kFields) {
        if (column.compare(QLatin1String(field.column), Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}
