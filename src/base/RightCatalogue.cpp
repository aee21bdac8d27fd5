/*
 * Builds the ordered list of operator rights once and answers queries from it. buildRights() feeds
 * a Builder with plain groups and with module windows, whose button rights get column names and
 * captions composed at run time. RightDef holds bare pointers, so composed strings pass through
 * keep(), while literals are stored directly. The order of the calls in buildRights() is the order
 * that rights() and columns() report.
 */
#include "base/RightCatalogue.h"

#include <QByteArray>
#include <list>

namespace {

struct Entry {
    const char* column;
    const char* caption;
};

// Captions built at run time ("劳动合同--新增") need storage that outlives the catalogue.
const char* keep(const QByteArray& text)
{
    // A list never moves its elements and nothing is removed, so the returned pointers stay good.
    // It is constructed while kRights is still being built and is therefore destroyed after it.
    static std::list<QByteArray> kept;
    kept.push_back(text);
    return kept.back().constData();
}

class Builder {
public:
    void add(const char* group, std::initializer_list<Entry> entries)
    {
        // Only the pointers are copied out of the entry; the initializer list itself is gone after
        // the call.
        for (const Entry& entry : entries)
            m_rights.push_back({ entry.column, group, entry.caption });
    }

    // A module window and the rights of its buttons: "劳动合同", "劳动合同--新增", ...
    void addModule(const char* group, const char* caption, const char* column, std::initializer_list<Entry> actions)
    {
        // The group comes before the caption in RightDef. Both are const char*, so swapping them
        // would compile unnoticed.
        m_rights.push_back({ column, group, caption });
        for (const Entry& action : actions)
            m_rights.push_back({ action.column, group, keep(QByteArray(caption) + "--" + action.caption) });
    }

    std::vector<RightDef> take()
    {
        // Leaves the builder without its rights, so this is the last call on it.
        return std::move(m_rights);
    }

private:
    std::vector<RightDef> m_rights;
};

// The prefix is itself the column of the window's right, and the suffixes make those of its
// buttons: "hetong" yields hetong, hetong_add, hetong_edit, hetong_delete and hetong_edit_report.
void addStandardModule(Builder& b, const char* caption, const char* prefix)
{
    auto column = [prefix](const char* suffix) { return keep(QByteArray(prefix) + suffix); };
    b.addModule("档案管理", caption, prefix,
        { { column("_add"), "新增" }, { column("_edit"), "修改" }, { column("_delete"), "删除" },
            { column("_edit_report"), "报表设计" } });
}

// Log windows have no right to add or edit: "lizhisearch" yields only itself, lizhisearch_delete
// and lizhisearch_edit_report.
void addLogModule(Builder& b, const char* caption, const char* prefix)
{
    auto column = [prefix](const char* suffix) { return keep(QByteArray(prefix) + suffix); };
    b.addModule("档案变动", caption, prefix, { { column("_delete"), "删除" }, { column("_edit_report"), "报表设计" } });
}

std::vector<RightDef> buildRights()
{
    Builder b;
    b.add("系统管理",
        { { "likai", "暂时离开" }, { "relogin", "重新登陆" }, { "modifypass", "修改口令" },
            { "addordeloper", "添加或删除操作员" }, { "quanxianset", "设置操作员权限" }, { "infoset", "单位信息修改" },
            { "zidingyiset", "自定义项目名称" }, { "qitaset", "其它参数设置" }, { "birthalert", "生日提醒" },
            { "grid_set", "设置主表格列显示" }, { "grid_save", "保存主表格属性" }, { "biangeng", "变更记录" },
            { "chakanmingan", "查看敏感信息" }, { "chulijilu", "个人信息处理记录" } });
    b.add("基本设置",
        { { "nationset", "民族类型设置" }, { "marrset", "婚姻状况设置" }, { "zhengset", "政治面貌设置" },
            { "wengset", "文化程度设置" }, { "zhuanyeset", "所学专业设置" }, { "lizhiset", "离职原因设置" },
            { "techset", "职称类型设置" }, { "bussset", "职务类型设置" }, { "workset", "工种类型设置" },
            { "depaset", "部门类型设置" } });
    b.add("档案管理",
        { { "addnew", "档案登记" }, { "modify", "修改" }, { "modify_edit_report", "修改--报表修改" },
            { "isdelete", "删除" }, { "printinfo", "打印" }, { "searchinfo", "查询" }, { "export", "导出Excel" },
            { "fromexcel", "Excel导入" }, { "jisuangl", "重新计算工龄" }, { "dacl", "档案材料" },
            { "dacl_edit", "档案材料管理" }, { "dacl_output", "档案材料输出" } });
    addStandardModule(b, "劳动合同", "hetong");
    addStandardModule(b, "日常培训", "pexun");
    addStandardModule(b, "证件资料", "zhengjian");
    addStandardModule(b, "岗位情况", "gangwei");
    addStandardModule(b, "工资收入", "gongzi");
    addStandardModule(b, "工伤情况", "gongshang");
    // Written out because it has a fifth action, qingjia_xiaojia, and calls its add action 请假.
    b.addModule("档案管理", "请销假情况", "qingjia",
        { { "qingjia_add", "请假" }, { "qingjia_edit", "修改" }, { "qingjia_delete", "删除" },
            { "qingjia_xiaojia", "销假" }, { "qingjia_edit_report", "报表设计" } });
    addStandardModule(b, "党费管理", "dangfei");
    // Single rights and log modules alternate here so that each action is listed directly before
    // its query window.
    b.add("档案变动", { { "diaodong", "员工调动" } });
    addLogModule(b, "员工调动查询", "diaodongsearch");
    b.add("档案变动", { { "lizhi", "员工离职" } });
    addLogModule(b, "员工离职查询", "lizhisearch");
    addLogModule(b, "离职员工历史档案", "lizhihistory");
    b.add("档案变动", { { "fuzhi", "员工复职" } });
    addLogModule(b, "员工复职查询", "fuzhisearch");
    b.add("数据统计",
        { { "depatong", "按部门类型统计" }, { "techtong", "按职称类型统计" }, { "busstong", "按职务类型统计" },
            { "worktong", "按工种类型统计" }, { "zhengtong", "按政治面貌统计" }, { "marrtong", "按婚姻状况统计" },
            { "wengtong", "按文化程度统计" }, { "zhuanyetong", "按所学专业统计" }, { "sextong", "按性别类型统计" },
            { "nationtong", "按民族类型统计" }, { "agetong", "按人员年龄统计" }, { "gonglintong", "按本单位工龄统计" },
            { "zonggonglintong", "按总工龄统计" } });
    b.add("数据维护",
        { { "databuckup", "数据备份" }, { "datarestore", "数据恢复" }, { "datacomp", "数据压缩和修复" },
            { "datastart", "数据初始化" } });
    b.add("常用工具", { { "tongxunlu", "通讯录" }, { "richangjishi", "日常记事" } });
    return b.take();
}

} // namespace

const std::vector<RightDef>& RightCatalogue::rights()
{
    // Building once also bounds keep(), which stores a new copy on each call.
    static const std::vector<RightDef> kRights = buildRights();
    return kRights;
}

const std::vector<const char*>& RightCatalogue::groups()
{
    // These texts must match the group strings passed in buildRights(); a new group has to be
    // entered in both places.
    static const std::vector<const char*> kGroups
        = { "系统管理", "基本设置", "档案管理", "档案变动", "数据统计", "数据维护", "常用工具" };
    return kGroups;
}

bool RightCatalogue::isRight(QStringView column)
{
    for (const RightDef& right : rights()) {
        // Case-sensitive, unlike FieldCatalogue::find(): "Likai" is not a right.
        if (column == QLatin1String(right.column))
            return true;
    }
    return false;
}

QStringList RightCatalogue::columns()
{
    QStringList columns;
    for (const RightDef& right : rights())
        columns << QString::fromLatin1(right.column);
    return columns;
}

QHash<QString, QStringList> RightCatalogue::columnSpellings()
{
    // The key is the table name, the value every right column in catalogue order.
    return { { QStringLiteral("operator"), columns() } };
}
