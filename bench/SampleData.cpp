/*
 * Makes up personnel details such as names, dates, numbers and addresses from built-in Chinese
 * word lists. Every random choice goes through number(), which advances the one generator, so a
 * value depends on the seed and on all calls made before it; an added or reordered call changes
 * what follows. The methods don't remember a person: the caller keeps one consistent by passing
 * the same sex to personName() and identityNumber().
 */
#include "SampleData.h"

namespace {

QStringList split(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QStringList& surnames()
{
    // Entries are separated by spaces, and adjacent literals are joined as they stand. A line that
    // lost its trailing space would fuse its last entry with the next line's first.
    static const QStringList list
        = split("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 "
                "邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 "
                "陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 尹 薛 闫 段 雷 侯 龙 史 欧阳 上官");
    return list;
}

const QStringList& maleNames()
{
    static const QStringList list
        = split("伟 强 磊 军 勇 杰 涛 斌 超 明 刚 平 辉 鹏 华 飞 鑫 波 宁 浩 凯 健 俊 帆 帅 旭 宇 "
                "林 峰 建 国 志 文 海 东 亮 晨 博 成 龙 锋 永 庆 祥 瑞 德 兴 卫 振 家 豪 嘉 子");
    return list;
}

const QStringList& femaleNames()
{
    static const QStringList list
        = split("芳 娜 敏 静 丽 艳 娟 霞 燕 玲 婷 雪 慧 琳 颖 倩 洁 佳 晶 莉 红 梅 琴 云 蓉 萍 "
                "欣 悦 怡 璐 瑶 月 秀 英 华 兰 凤 春 晓 雅 思 诗 雨 彤 婉 嘉 宁 薇");
    return list;
}

const QStringList& cities()
{
    // Each entry is a city ending in 市 followed by a district; place() relies on that to cut the
    // city out.
    static const QStringList list
        = split("北京市朝阳区 上海市浦东新区 广州市天河区 深圳市南山区 杭州市西湖区 南京市鼓楼区 "
                "成都市武侯区 武汉市洪山区 西安市雁塔区 重庆市渝中区 长沙市岳麓区 郑州市金水区 "
                "济南市历下区 沈阳市和平区 哈尔滨市南岗区 昆明市五华区 福州市鼓楼区 合肥市蜀山区 "
                "南昌市东湖区 太原市小店区 石家庄市长安区 兰州市城关区 贵阳市南明区 澄川市中山区");
    return list;
}

const QStringList& streets()
{
    static const QStringList list = split("人民路 解放路 中山路 建设路 和平街 文化路 新华街 光明路 青年路 胜利街 "
                                          "长江路 黄河路 朝阳街 幸福路 友谊路 工农路 红旗街 滨江路 学府路 迎宾大道");
    return list;
}

const QStringList& schools()
{
    static const QStringList list
        = split("澄川大学 澄川师范学院 澄川理工大学 澄川职业技术学院 澄川财经学院 澄川医学院 "
                "澄川第一中学 澄川第三中学 澄川农业大学 澄川工业学校 澄川广播电视大学 澄川商业学校");
    return list;
}

const QStringList& interests()
{
    static const QStringList list
        = split("读书 篮球 乒乓球 羽毛球 书法 摄影 音乐 旅游 游泳 象棋 围棋 绘画 登山 跑步 钓鱼 舞蹈");
    return list;
}

const QStringList& sentences()
{
    // The split is on spaces, so a sentence must not contain one.
    static const QStringList list
        = split("在校期间学习刻苦，成绩优良，多次获得奖学金。 参加工作以来服从组织安排，认真完成各项任务。 "
                "曾在基层岗位锻炼三年，熟悉生产一线的工作流程。 积极参加单位组织的业务培训，取得相应的资格证书。 "
                "工作中团结同事，吃苦耐劳，受到群众的一致好评。 年度考核连续多年为称职以上等次。 "
                "曾参与本单位信息化系统的建设和维护工作。 家庭和睦，父母身体健康，子女在本市上学。 "
                "配偶在本市一家企业从事财务工作。 负责本部门的安全生产和质量管理工作，未发生责任事故。 "
                "被评为本单位年度先进工作者。 在技术革新活动中提出的合理化建议被采纳。 "
                "遵守劳动纪律，无迟到早退现象。 曾借调到上级主管部门协助工作一年。 "
                "参加在职学历教育，取得本科学历和学士学位。 多次带领新进员工完成岗位培训。");
    return list;
}

// Each entry must have six digits, because identityNumber() needs exactly 17 before the check
// character.
const char* const kRegions[] = { "110105", "310115", "440106", "440305", "330106", "320106", "510107", "420111",
    "610113", "500103", "430104", "410105", "370102", "210102", "230103", "530102" };

} // namespace

SampleData::SampleData(quint64 seed)
    : m_random(seed)
{
}

// Both ends are included, and low must not exceed high.
int SampleData::number(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

// The draw starts at 1, so 0 percent never succeeds and 100 always does.
bool SampleData::chance(int percent)
{
    return number(1, 100) <= percent;
}

QString SampleData::pick(const QStringList& values)
{
    return values.isEmpty() ? QString() : values[number(0, int(values.size()) - 1)];
}

// Favours the front of the list, so the order of the values matters here, unlike in pick().
QString SampleData::pickSkewed(const QStringList& values)
{
    if (values.isEmpty())
        return {};
    int limit = int(values.size()) - 1;
    int a = number(0, limit);
    int b = number(0, limit);
    // Taking the smaller draw and squaring it both pull towards 0: among ten values, draws of 3
    // and 8 give 3 * 3 / 9 = 1. The max() avoids dividing by zero for a single value.
    return values[std::min(a, b) * std::min(a, b) / std::max(1, limit)];
}

QString SampleData::personName(bool male)
{
    QString name = pick(surnames());
    const QStringList& given = male ? maleNames() : femaleNames();
    name += pick(given);
    if (chance(70))
        name += pick(given);
    return name;
}

QString SampleData::sex()
{
    return chance(55) ? QStringLiteral("男") : QStringLiteral("女");
}

// Either end can come out; last must not be before first.
QDate SampleData::dateBetween(const QDate& first, const QDate& last)
{
    return first.addDays(number(0, int(first.daysTo(last))));
}

// Six region digits, eight of birth date and three of sequence, odd for a man and even for a
// woman: a draw of 7 gives 015 or 014. The birth date must be valid, or the body is too short for
// the sum.
QString SampleData::identityNumber(const QDate& birth, bool male)
{
    static const int weights[] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    static const char checks[] = "10X98765432";
    int sequence = number(0, 499) * 2 + (male ? 1 : 0);
    QString body = QString::fromLatin1(kRegions[number(0, std::size(kRegions) - 1)])
        + birth.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(sequence, 3, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += body[i].digitValue() * weights[i];
    // The weighted sum modulo 11 selects the check character; a remainder of 2 gives X.
    return body + QLatin1Char(checks[sum % 11]);
}

QString SampleData::mobile()
{
    static const char* const prefixes[] = { "138", "139", "135", "136", "150", "151", "158", "186", "188", "177" };
    // The range 0 to 9 matches the ten prefixes and must change with them. Padding keeps eight
    // digits after the prefix, so 42 becomes 00000042.
    return QString::fromLatin1(prefixes[number(0, 9)])
        + QStringLiteral("%1").arg(number(0, 99999999), 8, 10, QLatin1Char('0'));
}

QString SampleData::phone()
{
    return QStringLiteral("0%1-%2").arg(number(10, 999)).arg(number(2000000, 89999999));
}

QString SampleData::account(int digits)
{
    QString text;
    // The first digit is never 0. Building text digit by digit allows lengths beyond an integer's
    // range.
    for (int i = 0; i < digits; ++i)
        text += QLatin1Char(char('0' + number(i == 0 ? 1 : 0, 9)));
    return text;
}

QString SampleData::address()
{
    return pick(cities()) + pick(streets())
        + QStringLiteral("%1号%2栋%3室").arg(number(1, 300)).arg(number(1, 30)).arg(number(101, 2604));
}

QString SampleData::place()
{
    // 北京市朝阳区 is cut at the first 市 to 北京, and the 市 is put back.
    return pick(cities()).section(QStringLiteral("市"), 0, 0) + QStringLiteral("市");
}

QString SampleData::school()
{
    return pick(schools());
}

QString SampleData::interest()
{
    QString first = pick(interests());
    QString second = pick(interests());
    return first == second ? first : first + QStringLiteral("、") + second;
}

// The length is a minimum: whole entries are added until it is reached, so the text usually runs
// over. Zero gives an empty text but still uses one draw.
QString SampleData::longText(int characters)
{
    QString text;
    int year = number(1985, 2005);
    while (text.size() < characters) {
        text += QStringLiteral("%1年%2月，").arg(year).arg(number(1, 12)) + pick(sentences()) + QStringLiteral("\r\n");
        // Moves on by at least a year, so the entries stay in date order whatever months are
        // drawn.
        year += number(1, 3);
    }
    return text;
}
