/*
 * Returns the built-in class lists and their captions from literals, without a database or kept
 * state. Both functions test for Enterprise and treat another value as the cadre preset, so list
 * and caption stay matched.
 */
#include "db/MaterialClassPresets.h"

// The order of entries carries meaning: a class comes right before its sub-classes, as "4" before
// "4-1". Codes are text, so a plain string sort would break it by putting "10" before "2".
std::vector<MaterialClassDef> MaterialClassPresets::classes(Preset preset)
{
    if (preset == Preset::Enterprise)
        return { { QStringLiteral("1"), QStringLiteral("入职材料") },
            { QStringLiteral("2"), QStringLiteral("身份证明") }, { QStringLiteral("3"), QStringLiteral("学历证书") },
            { QStringLiteral("4"), QStringLiteral("劳动合同") }, { QStringLiteral("5"), QStringLiteral("奖惩材料") },
            { QStringLiteral("6"), QStringLiteral("其他") } };
    // Ten classes and eight sub-classes, 18 entries in all; only "4" and "9" are divided.
    return {
        { QStringLiteral("1"), QStringLiteral("履历类材料") },
        { QStringLiteral("2"), QStringLiteral("自传和思想类材料") },
        { QStringLiteral("3"), QStringLiteral("考核鉴定类材料") },
        { QStringLiteral("4"), QStringLiteral("学历学位、专业技术职务（职称）、科研学术、培训类材料") },
        { QStringLiteral("4-1"), QStringLiteral("学历学位") },
        { QStringLiteral("4-2"), QStringLiteral("专业技术职务（职业资格）") },
        { QStringLiteral("4-3"), QStringLiteral("科研学术") },
        { QStringLiteral("4-4"), QStringLiteral("培训") },
        { QStringLiteral("5"), QStringLiteral("政审、审计和审核类材料") },
        { QStringLiteral("6"), QStringLiteral("党、团类材料") },
        { QStringLiteral("7"), QStringLiteral("表彰奖励类材料") },
        { QStringLiteral("8"), QStringLiteral("违规违纪违法处理处分类材料") },
        { QStringLiteral("9"), QStringLiteral("工资、任免、出国和会议代表类材料") },
        { QStringLiteral("9-1"), QStringLiteral("工资") },
        { QStringLiteral("9-2"), QStringLiteral("任免") },
        { QStringLiteral("9-3"), QStringLiteral("出国（境）") },
        { QStringLiteral("9-4"), QStringLiteral("会议代表") },
        { QStringLiteral("10"), QStringLiteral("其他可供组织参考的材料") },
    };
}

QString MaterialClassPresets::caption(Preset preset)
{
    return preset == Preset::Enterprise ? QStringLiteral("企业职工档案") : QStringLiteral("干部人事档案");
}
