/*
 * Describes the list and search window of the resignation log. build starts from the part shared
 * with the other change logs and adds what is particular to lzda; descriptor keeps the result for
 * all callers.
 */
#include "changes/ResignationLogModule.h"

#include "changes/ChangeLog.h"

namespace {

using Kind = SearchItem::Kind;

SubrecordModule build()
{
    SubrecordModule m = ChangeLog::build("lzda", "Tfrmlizhisearch", "员工离职信息", "Tfrmlizhi_search",
        "人员离职信息查询", "lizhisearch", "离职信息", "离职信息", "lizhi.rmf");
    // An open resignation belongs to a resigned employee, never to a current one who happens
    // to carry the same number.
    m.listFrom = ChangeLog::linkedOnce(m.table, true);
    // Fields are qualified by table because the list reads from a join in which lzda and baseinfo
    // both have a BID. The name comes from baseinfo, as lzda is not asked for one.
    m.columns = { { "lzda.BID", "BID", "编号", 80 }, { "baseinfo.Name", "Name", "姓名", 80 },
        { "lzda.LZ_Date", "LZ_Date", "离职日期", 80, GridValueKind::Date },
        { "lzda.LZ_Dept1", "LZ_Dept1", "离职前部门", 120 }, { "lzda.LZ_GZ", "LZ_GZ", "离职前工种", 80 },
        { "lzda.LZ_ZW", "LZ_ZW", "离职前职务", 80 }, { "lzda.LZ_ZC", "LZ_ZC", "离职前职称", 80 },
        { "lzda.LZ_Reg", "LZ_Reg", "登记人", 80 }, { "lzda.LZ_YY", "LZ_YY", "离职原因", 120 } };
    m.searchItems
        = { { "编号", "lzda.BID" }, { "姓名", "baseinfo.Name" }, { "离职日期", "lzda.LZ_Date", Kind::DateRange },
              { "离职前部门", "lzda.LZ_Dept1" }, { "离职前工种", "lzda.LZ_GZ" }, { "离职前职务", "lzda.LZ_ZW" },
              { "离职前职称", "lzda.LZ_ZC" }, { "离职原因", "lzda.LZ_YY" }, { "登记人", "lzda.LZ_Reg" } };
    return m;
}

} // namespace

const SubrecordModule& ResignationLogModule::descriptor()
{
    // Built once, on the first call.
    static const SubrecordModule module = build();
    return module;
}
