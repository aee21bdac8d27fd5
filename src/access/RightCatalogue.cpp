/*
 * Builds the fixed list of rights once and answers whether a column name is one of them. The order
 * of the add calls is the order of the list, and code that pairs flags with rights by position
 * depends on it. A new right therefore shifts the position of those after it, and its name must
 * match a column of `operator`, since the names are put into SQL as they stand.
 */
#include "access/RightCatalogue.h"

namespace {

std::vector<RightDef> buildRights()
{
    std::vector<RightDef> rights;
    // Appends in call order under one group. Only pointers are stored, which is enough because the
    // names are string literals and live as long as the program.
    auto add = [&rights](const char* group, std::initializer_list<const char*> columns) {
        for (const char* column : columns)
            rights.push_back({column, group});
    };
    add("系统管理", {"likai", "relogin", "modifypass", "addordeloper", "quanxianset", "infoset", "zidingyiset",
                     "qitaset", "birthalert", "grid_set", "grid_save"});
    add("基础数据", {"nationset", "marrset", "zhengset", "wengset", "zhuanyeset", "lizhiset", "techset",
                     "bussset", "workset", "depaset"});
    add("档案管理", {"addnew", "modify", "modify_edit_report", "isdelete", "printinfo", "searchinfo", "export",
                     "fromexcel", "jisuangl"});
    // Modules with the same five rights: the module itself, add, edit, delete and edit report. Six
    // rows of five give 30 entries.
    static const char* const modules[][5] = {
        {"hetong", "hetong_add", "hetong_edit", "hetong_delete", "hetong_edit_report"},
        {"pexun", "pexun_add", "pexun_edit", "pexun_delete", "pexun_edit_report"},
        {"zhengjian", "zhengjian_add", "zhengjian_edit", "zhengjian_delete", "zhengjian_edit_report"},
        {"gangwei", "gangwei_add", "gangwei_edit", "gangwei_delete", "gangwei_edit_report"},
        {"gongzi", "gongzi_add", "gongzi_edit", "gongzi_delete", "gongzi_edit_report"},
        {"gongshang", "gongshang_add", "gongshang_edit", "gongshang_delete", "gongshang_edit_report"},
    };
    for (const auto& module : modules)
        add("人事管理", {module[0], module[1], module[2], module[3], module[4]});
    // Written out because it has a sixth right, qingjia_xiaojia, that does not fit the five-column
    // table.
    add("人事管理", {"qingjia", "qingjia_add", "qingjia_edit", "qingjia_delete", "qingjia_xiaojia",
                     "qingjia_edit_report"});
    // Has the table's five-part form but follows qingjia in the list; moving it into the table
    // would change the order.
    add("人事管理", {"dangfei", "dangfei_add", "dangfei_edit", "dangfei_delete", "dangfei_edit_report"});
    add("人事变动", {"diaodong", "diaodongsearch", "diaodongsearch_delete", "diaodongsearch_edit_report", "lizhi",
                     "lizhisearch", "lizhisearch_delete", "lizhisearch_edit_report", "lizhihistory",
                     "lizhihistory_delete", "lizhihistory_edit_report", "fuzhi", "fuzhisearch",
                     "fuzhisearch_delete", "fuzhisearch_edit_report"});
    add("数据统计", {"depatong", "techtong", "busstong", "worktong", "zhengtong", "marrtong", "wengtong",
                     "zhuanyetong", "sextong", "nationtong", "agetong", "gonglintong", "zonggonglintong"});
    add("数据维护", {"databuckup", "datarestore", "datacomp", "datastart"});
    add("办公工具", {"tongxunlu", "richangjishi"});
    return rights;
}

} // namespace

const std::vector<RightDef>& RightCatalogue::rights()
{
    // Built on the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const std::vector<RightDef> kRights = buildRights();
    return kRights;
}

bool RightCatalogue::isRight(QStringView column)
{
    for (const RightDef& right : rights()) {
        // The comparison is exact and case-sensitive: "export" is a right, "Export" is not.
        if (column == QLatin1String(right.column))
            return true;
    }
    return false;
}
