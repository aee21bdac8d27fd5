/*
 * Joins several static tables, keyed by column name, into one FieldDef per baseinfo column and
 * answers lookups and ordered listings over the result. kCoreFields decides which columns exist
 * and in what order; the other tables add search, export, import and masking data through
 * makeField(). The joined vector is built on the first call to fields() and does not change
 * afterwards, so the pointers handed out stay valid until the program's statics are destroyed.
 * Side tables must spell a column exactly as kCoreFields does, or their data is not picked up.
 */
#include "base/FieldCatalogue.h"

#include <cstring>

namespace {

using K = FieldKind;

// Rows are filled by position and neighbouring members share types, so swapping shownByDefault
// with renamable in a row would still compile.
struct CoreField {
    const char* column;
    const char* caption;
    FieldKind kind;
    // Set together with referenceColumn on the ListValue rows and null on the others. The value
    // column need not resemble the table name, as marriage_set with hyzk shows.
    const char* referenceTable;
    const char* referenceColumn;
    // 0 keeps the field out of gridFields() altogether, whereas a LongText row with width 200 and
    // shownByDefault false is still a grid column that merely starts hidden.
    int gridWidth;
    bool shownByDefault;
    bool renamable;
};

// Row order becomes the order of fields() and gridFields(). Each column name may occur only once,
// because find() stops at the first match and a second row would be unreachable through it.
const CoreField kCoreFields[] = {
    { "BID", "编号", K::Text, nullptr, nullptr, 70, true, false },
    { "Name", "姓名", K::Text, nullptr, nullptr, 70, true, false },
    { "Cym", "曾用名", K::Text, nullptr, nullptr, 70, true, true },
    { "Sex", "性别", K::Choice, nullptr, nullptr, 40, true, false },
    { "Nation", "民族", K::ListValue, "nation_set", "nation", 60, true, true },
    { "BirthDate", "出生日期", K::Date, nullptr, nullptr, 80, true, true },
    { "NativePlace", "籍贯", K::Text, nullptr, nullptr, 80, true, true },
    { "Polity", "政治面貌", K::ListValue, "polity_set", "polity", 80, true, true },
    { "PolityDate", "入党团时间", K::Text, nullptr, nullptr, 80, true, true },
    { "Marriage", "婚姻状况", K::ListValue, "marriage_set", "hyzk", 60, true, true },
    { "Address", "家庭住址", K::Text, nullptr, nullptr, 200, true, true },
    { "Hukou", "户口所在地", K::Text, nullptr, nullptr, 120, true, true },
    { "Literacy", "文化程度", K::ListValue, "literacy_set", "literacy", 70, true, true },
    { "Specialty", "所学专业", K::ListValue, "specialty_set", "specialty", 100, true, true },
    { "School", "毕业学校", K::Text, nullptr, nullptr, 120, true, true },
    { "Bysj", "毕业时间", K::Text, nullptr, nullptr, 80, true, true },
    { "CodeID", "身份证号码", K::Text, nullptr, nullptr, 150, true, true },
    { "Phone1", "联系电话", K::Text, nullptr, nullptr, 100, true, true },
    { "Mobile", "手机号码", K::Text, nullptr, nullptr, 100, true, true },
    { "Email", "电子邮件", K::Text, nullptr, nullptr, 120, true, true },
    { "Interest", "兴趣爱好", K::Text, nullptr, nullptr, 100, true, true },
    { "JobDate", "参加工作时间", K::Date, nullptr, nullptr, 90, true, true },
    { "gl", "工龄", K::Integer, nullptr, nullptr, 40, true, true },
    { "EmployDate", "入本单位时间", K::Date, nullptr, nullptr, 90, true, true },
    { "bdwgl", "本单位工龄", K::Integer, nullptr, nullptr, 70, true, true },
    { "Hkgk", "户口是否挂靠", K::Choice, nullptr, nullptr, 80, true, true },
    { "Hkgksj", "户口挂靠时间", K::Text, nullptr, nullptr, 90, true, true },
    { "Hkqcsj", "户口迁出时间", K::Text, nullptr, nullptr, 90, true, true },
    { "WorkType", "工种", K::ListValue, "worktype_set", "worktype", 80, true, true },
    { "Department", "部门", K::DepartmentPath, nullptr, nullptr, 160, true, true },
    { "Technical", "职称", K::ListValue, "technical_set", "technical", 90, true, true },
    { "TechnicalDate", "职称聘任时间", K::Text, nullptr, nullptr, 90, true, true },
    { "Business", "职务", K::ListValue, "business_set", "business", 80, true, true },
    { "BusinessDate", "职务任职时间", K::Text, nullptr, nullptr, 90, true, true },
    { "Zzdjqk", "转正定级情况", K::Text, nullptr, nullptr, 100, true, true },
    { "Jhsyqk", "计划生育情况", K::Text, nullptr, nullptr, 100, true, true },
    { "Ndkhqk", "年度考核情况", K::Text, nullptr, nullptr, 100, true, true },
    { "Gongzi", "工资银行账号", K::Text, nullptr, nullptr, 140, true, true },
    { "Yiliao", "医疗保险账号", K::Text, nullptr, nullptr, 140, true, true },
    { "Yanglao", "养老保险账号", K::Text, nullptr, nullptr, 140, true, true },
    { "Zhufang", "住房公积金账号", K::Text, nullptr, nullptr, 140, true, true },
    { "grjl", "个人简历", K::LongText, nullptr, nullptr, 200, false, true },
    { "jtcy", "家庭成员", K::LongText, nullptr, nullptr, 200, false, true },
    { "xljy", "学历教育", K::LongText, nullptr, nullptr, 200, false, true },
    { "jckh", "奖惩考核", K::LongText, nullptr, nullptr, 200, false, true },
    { "gzjl", "工作经历", K::LongText, nullptr, nullptr, 200, false, true },
    { "Dah", "档案号", K::Text, nullptr, nullptr, 80, true, true },
    { "txlb", "退休类别", K::Choice, nullptr, nullptr, 180, true, true },
    { "regdate", "登记日期", K::Date, nullptr, nullptr, 0, false, true },
    { "reguser", "登记人", K::Text, nullptr, nullptr, 0, false, true },
    { "Photo", "照片", K::Photo, nullptr, nullptr, 0, false, false },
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
    "txlb",
};

// Doubles as the membership test for searching: makeField() leaves SearchKind::None on the columns
// missing here, namely gl, bdwgl, txlb and Photo. Adding a name therefore both places the item in
// the list and makes it searchable.
const char* const kSearchOrder[] = {
    "BID",
    "Name",
    "Cym",
    "Sex",
    "BirthDate",
    "NativePlace",
    "Nation",
    "Polity",
    "PolityDate",
    "Marriage",
    "Literacy",
    "School",
    "Specialty",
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
    "Department",
    "Technical",
    "TechnicalDate",
    "Business",
    "BusinessDate",
    "WorkType",
    "EmployDate",
    "Hkgk",
    "Hkgksj",
    "Hkqcsj",
    "Zzdjqk",
    "Jhsyqk",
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

// Free-text dates are searched as ranges too: they are compared as text like the real dates.
const char* const kDateRangeSearch[] = {
    "BirthDate",
    "PolityDate",
    "Bysj",
    "JobDate",
    "regdate",
    "TechnicalDate",
    "BusinessDate",
    "EmployDate",
    "Hkgksj",
    "Hkqcsj",
};

// Holds the LongText columns plus Address and Department. It is not derived from the kind, so a
// new LongText column has to be added here by hand.
const char* const kLeftAligned[] = { "Address", "Department", "grjl", "jtcy", "xljy", "jckh", "gzjl" };

// Labels and widths outside the grid. regdate, reguser and Photo have no row, so they keep a null
// exportCaption, an export width of 0 and no report object.
struct Extra {
    const char* column;
    const char* searchLabel; // nullptr: the caption
    const char* exportCaption; // nullptr: the caption
    // Independent of gridWidth: Address is 200 wide in the grid but has 190 here.
    int exportWidth;
    // Null on BID, Name, Sex, gl and bdwgl, so test it before use.
    const char* reportObject;
};

// The blanks inside captions such as "姓    名" are part of the text. The four account rows override
// the search label because they write 帐号 where the core caption has 账号.
const Extra kExtras[] = {
    { "BID", nullptr, "编    号", 90, nullptr },
    { "Name", nullptr, "姓    名", 90, nullptr },
    { "Cym", nullptr, "曾 用 名", 90, "Meo_Cym" },
    { "Sex", nullptr, "性    别", 70, nullptr },
    { "Nation", nullptr, "民    族", 90, "Meo_Nation" },
    { "BirthDate", nullptr, nullptr, 80, "Meo_Csny" },
    { "NativePlace", nullptr, "籍    贯", 90, "Meo_NativePlace" },
    { "Polity", nullptr, nullptr, 90, "Meo_Polity" },
    { "PolityDate", nullptr, nullptr, 80, "Meo_PolityDate" },
    { "Marriage", nullptr, nullptr, 90, "Meo_Marriage" },
    { "Address", nullptr, nullptr, 190, "Meo_Address" },
    { "Hukou", nullptr, nullptr, 110, "Meo_Hukou" },
    { "Literacy", nullptr, nullptr, 90, "Meo_Literacy" },
    { "Specialty", nullptr, nullptr, 130, "Meo_Specialty" },
    { "School", nullptr, nullptr, 110, "Meo_School" },
    { "Bysj", nullptr, nullptr, 80, "Meo_Bysj" },
    { "CodeID", nullptr, nullptr, 140, "Meo_CodeID" },
    { "Phone1", nullptr, nullptr, 100, "Meo_Phone" },
    { "Mobile", nullptr, nullptr, 100, "Meo_Mobile" },
    { "Email", nullptr, nullptr, 140, "Meo_Email" },
    { "Interest", nullptr, nullptr, 120, "Meo_Interest" },
    { "JobDate", nullptr, nullptr, 90, "Meo_JobDate" },
    { "gl", nullptr, "工    龄", 80, nullptr },
    { "EmployDate", nullptr, nullptr, 90, "Meo_EmployDate" },
    { "bdwgl", nullptr, nullptr, 90, nullptr },
    { "Hkgk", nullptr, nullptr, 90, "Meo_Hkgk" },
    { "Hkgksj", nullptr, nullptr, 90, "Meo_Hkgksj" },
    { "Hkqcsj", nullptr, nullptr, 90, "Meo_Hkqcsj" },
    { "WorkType", nullptr, "工    种", 100, "Meo_WorkType" },
    { "Department", nullptr, "部    门", 160, "Meo_Department" },
    { "Technical", nullptr, "职    称", 100, "Meo_Technical" },
    { "TechnicalDate", nullptr, nullptr, 90, "Meo_TechnicalDate" },
    { "Business", nullptr, "职    务", 100, "Meo_Business" },
    { "BusinessDate", nullptr, nullptr, 90, "Meo_BusinessDate" },
    { "Zzdjqk", nullptr, nullptr, 150, "Meo_Zzdjqk" },
    { "Jhsyqk", nullptr, nullptr, 150, "Meo_Jhsyqk" },
    { "Ndkhqk", nullptr, nullptr, 150, "Meo_Ndkhqk" },
    { "Gongzi", "工资银行帐号", "工资银行帐号", 150, "Meo_Gongzi" },
    { "Yiliao", "医疗保险帐号", "医疗保险帐号", 150, "Meo_Yiliao" },
    { "Yanglao", "养老保险帐号", "养老保险帐号", 150, "Meo_Yanglao" },
    { "Zhufang", "住房公积金帐号", "住房公积金帐号", 150, "Meo_Zhufang" },
    { "grjl", nullptr, nullptr, 200, "Meo_grjl" },
    { "jtcy", nullptr, nullptr, 200, "Meo_jtcy" },
    { "xljy", nullptr, nullptr, 200, "Meo_xljy" },
    { "jckh", nullptr, nullptr, 200, "Meo_jckh" },
    { "gzjl", nullptr, nullptr, 200, "Meo_gzjl" },
    { "Dah", nullptr, "档 案 号", 90, "Meo_Dah" },
    { "txlb", nullptr, nullptr, 180, "Meo_Txlb" },
};

struct Import {
    const char* column;
    const char* aliases; // separated by '|', compared exactly
    // Chosen per column, not derived from the kind: BirthDate and regdate are both Date, yet only
    // regdate must be filled in.
    ImportCheck check;
};

// A header is compared whole, so each spelling with inner blanks needs its own alias, as 编号 has
// with none, one and two blanks. The account rows list both the 帐号 and the 账号 form. Photo has no
// row, so no header can select it.
const Import kImports[] = {
    { "BID", "员工编号|编号|编 号|编  号", ImportCheck::UniqueNumber },
    { "Name", "员工姓名|姓名|姓 名|姓  名", ImportCheck::Required },
    { "Cym", "曾用名", ImportCheck::None },
    { "Sex", "性别", ImportCheck::None },
    { "BirthDate", "出生日期|生日|出生时间", ImportCheck::OptionalDate },
    { "NativePlace", "籍贯", ImportCheck::None },
    { "Nation", "民族", ImportCheck::None },
    { "Polity", "政治面貌", ImportCheck::None },
    { "PolityDate", "入党团时间|入党时间|入团时间", ImportCheck::None },
    { "Marriage", "婚姻状况", ImportCheck::None },
    { "Literacy", "文化程度", ImportCheck::None },
    { "School", "毕业学校", ImportCheck::None },
    { "Specialty", "所学专业", ImportCheck::None },
    { "Bysj", "毕业时间|毕业日期", ImportCheck::None },
    { "Hukou", "户口所在地", ImportCheck::None },
    { "CodeID", "身份证号码|身份证号|身份证", ImportCheck::IdNumber },
    { "JobDate", "参加工作时间|参加工作日期|工作日期", ImportCheck::OptionalDate },
    { "gl", "工龄", ImportCheck::RequiredInteger },
    { "Phone1", "联系电话|电话", ImportCheck::None },
    { "Mobile", "手机号码|手机", ImportCheck::None },
    { "Email", "电子邮件|邮箱|电子邮箱", ImportCheck::None },
    { "Interest", "兴趣爱好|爱好", ImportCheck::None },
    { "Address", "家族住址|家庭住址|住址", ImportCheck::None },
    { "Dah", "档案号", ImportCheck::None },
    { "regdate", "登记日期|登记日|登记时间", ImportCheck::RequiredDate },
    { "reguser", "登记人", ImportCheck::None },
    { "Department", "部门", ImportCheck::None },
    { "Technical", "职称", ImportCheck::None },
    { "TechnicalDate", "职称聘任时间|聘任时间|职称聘任", ImportCheck::None },
    { "Business", "职务", ImportCheck::None },
    { "BusinessDate", "职务任职时间|任职时间|职务任职", ImportCheck::None },
    { "WorkType", "工种", ImportCheck::None },
    { "EmployDate", "入本单位时间|本单位时间|进入本单位时间", ImportCheck::OptionalDate },
    { "bdwgl", "本单位工龄|本单位的工龄", ImportCheck::RequiredInteger },
    { "Hkgk", "户口是否挂靠|户口挂靠", ImportCheck::YesNo },
    { "Hkgksj", "户口挂靠时间|户口挂靠日期", ImportCheck::None },
    { "Zzdjqk", "转正定级情况|转正定级", ImportCheck::None },
    { "Jhsyqk", "计划生育情况|计划生育", ImportCheck::None },
    { "Hkqcsj", "户口迁出时间|户口迁出日期|户口迁出", ImportCheck::None },
    { "Ndkhqk", "年度考核情况|年度考核", ImportCheck::None },
    { "Gongzi", "工资银行帐号|工资银行账号|银行账号", ImportCheck::None },
    { "Zhufang", "住房公积金帐号|住房公积金账号|公积金账号|住房公积金", ImportCheck::None },
    { "Yanglao", "养老保险帐号|养老保险账号|养老保险", ImportCheck::None },
    { "Yiliao", "医疗保险帐号|医疗保险账号|医疗保险", ImportCheck::None },
    { "grjl", "个人简历", ImportCheck::None },
    { "jtcy", "家庭成员", ImportCheck::None },
    { "xljy", "学历教育", ImportCheck::None },
    { "jckh", "奖惩考核", ImportCheck::None },
    { "gzjl", "工作经历", ImportCheck::None },
    { "txlb", "退休类别", ImportCheck::RetirementCategoryText },
};

// Sensitive personal information as delivered: identity, contact and financial-account data.
struct Sensitive {
    const char* column;
    // Columns may share one code: Mobile and Phone1 both use "phone".
    const char* mask;
};

// Columns left out keep the nullptr that FieldDef gives sensitiveMask, which classes them as
// ordinary.
const Sensitive kSensitive[] = {
    { "CodeID", "id" },
    { "Mobile", "phone" },
    { "Phone1", "phone" },
    { "Address", "address" },
    { "Gongzi", "account" },
    { "Yiliao", "account" },
    { "Yanglao", "account" },
    { "Zhufang", "account" },
};

// Takes the array by reference so that its length stays known to the range-for; passed as a plain
// pointer it would not compile. The comparison is case-sensitive, unlike the one in find().
template <typename List> bool listed(const List& list, const char* column)
{
    for (const char* entry : list) {
        if (std::strcmp(entry, column) == 0)
            return true;
    }
    return false;
}

// Starts from the core row with neutral defaults, then lets each side table overwrite its part. It
// must read the raw tables only: calling fields() or find() here would re-enter the initialisation
// of the static vector that is still being built.
FieldDef makeField(const CoreField& core)
{
    // The braces fill FieldDef in declaration order, so a member inserted in the middle of that
    // struct shifts every value after it. sensitiveMask comes last and is omitted here, hence it
    // starts from its default.
    FieldDef field { core.column, core.caption, core.kind, core.referenceTable, core.referenceColumn, core.gridWidth,
        core.shownByDefault, core.renamable, listed(kLeftAligned, core.column), SearchKind::None, core.caption, nullptr,
        0, nullptr, {}, ImportCheck::None, listed(kCaptionOrder, core.column) };
    // A range search needs the column in both lists; kDateRangeSearch alone has no effect.
    // PolityDate is K::Text but stands in both and becomes DateRange, while Name stands only in
    // the first and becomes Text.
    if (listed(kSearchOrder, core.column))
        field.searchKind = listed(kDateRangeSearch, core.column) ? SearchKind::DateRange : SearchKind::Text;
    // There is no break after a match, so with two rows for one column the later would win. The
    // two loops below behave the same way.
    for (const Extra& extra : kExtras) {
        if (std::strcmp(extra.column, core.column) != 0)
            continue;
        // Gongzi takes 工资银行帐号 from its row, while Cym has null there and falls back to its caption
        // 曾用名.
        field.searchLabel = extra.searchLabel ? extra.searchLabel : core.caption;
        field.exportCaption = extra.exportCaption ? extra.exportCaption : core.caption;
        field.exportWidth = extra.exportWidth;
        field.reportObject = extra.reportObject;
    }
    for (const Import& import : kImports) {
        if (std::strcmp(import.column, core.column) != 0)
            continue;
        // The aliases are Chinese text and need UTF-8 decoding, unlike the ASCII column names. An
        // entry without a separator, such as 部门, becomes a list of one.
        field.importAliases = QString::fromUtf8(import.aliases).split(QLatin1Char('|'));
        field.importCheck = import.check;
    }
    for (const Sensitive& sensitive : kSensitive) {
        if (std::strcmp(sensitive.column, core.column) == 0)
            field.sensitiveMask = sensitive.mask;
    }
    return field;
}

std::vector<FieldDef> buildFields()
{
    std::vector<FieldDef> fields;
    for (const CoreField& core : kCoreFields)
        fields.push_back(makeField(core));
    return fields;
}

// Every name in an order list needs a row in kCoreFields: for an unknown one find() returns
// nullptr, which is pushed into the result as it is.
template <typename List> std::vector<const FieldDef*> inOrder(const List& columns)
{
    std::vector<const FieldDef*> result;
    // find() takes only a view; the temporary QString behind it lives until the call has returned.
    for (const char* column : columns)
        result.push_back(FieldCatalogue::find(QString::fromLatin1(column)));
    return result;
}

} // namespace

const std::vector<FieldDef>& FieldCatalogue::fields()
{
    // Initialised once, on first use, and thread-safe by the language rules. Being const, the
    // vector never reallocates, which keeps the addresses of its elements stable.
    static const std::vector<FieldDef> fields = buildFields();
    return fields;
}

std::vector<const FieldDef*> FieldCatalogue::gridFields()
{
    std::vector<const FieldDef*> result;
    // The reference matters: with a copy, &field would point to a local that dies after each pass.
    for (const FieldDef& field : fields()) {
        if (field.gridWidth > 0)
            result.push_back(&field);
    }
    return result;
}

std::vector<const FieldDef*> FieldCatalogue::captionFields()
{
    // makeField() sets hasCustomCaption from this same list, so BID, Name and Photo are absent and
    // lack the flag. Sex is included although renamable is false: having a caption row does not
    // imply that it may be renamed.
    return inOrder(kCaptionOrder);
}

std::vector<const FieldDef*> FieldCatalogue::searchFields()
{
    // Each field returned has a searchKind other than None, because makeField() tests the same
    // list.
    return inOrder(kSearchOrder);
}

const FieldDef* FieldCatalogue::findByImportHeader(const QString& header)
{
    for (const FieldDef& field : fields()) {
        // Case counts here, and an empty header finds nothing since no alias is empty. Should two
        // fields share an alias, the one earlier in kCoreFields wins.
        if (field.importAliases.contains(header))
            return &field;
    }
    return nullptr;
}

const FieldDef* FieldCatalogue::find(QStringView column)
{
    for (const FieldDef& field : fields()) {
        // "bid" and "BID" reach the same field, so two columns must never differ in case alone.
        if (column.compare(QLatin1String(field.column), Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

bool FieldCatalogue::isAlwaysShown(const QString& column)
{
    // Not the same set as the fields with renamable false: Photo cannot be renamed either, yet it
    // is not fixed.
    for (const char* fixed : { "BID", "Name", "Sex" }) {
        if (column.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
