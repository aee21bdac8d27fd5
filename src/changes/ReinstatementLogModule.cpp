/*
 * Describes the list and search window of the reinstatement log. build takes the common part from
 * ChangeLog and adds the join, columns and search items for fzda; descriptor hands out the one
 * finished result.
 */
#include "changes/ReinstatementLogModule.h"

#include "changes/ChangeLog.h"

namespace {

using Kind = SearchItem::Kind;

SubrecordModule build()
{
    SubrecordModule m = ChangeLog::build("fzda", "Tfrmfuzhisearch", "员工复职信息", "Tfrmfuzhi_search",
        "人员复职信息查询", "fuzhisearch", "复职信息", "人员复职信息", "fuzhi.rmf");
    // A reinstated employee is current again, so the join is not limited to resigned records as it
    // is for the resignation log.
    m.listFrom = ChangeLog::linkedOnce(m.table);
    // Two columns share the caption 登记人: Lz_Reg registered the resignation, Fz_Reg the
    // reinstatement. The search items below tell them apart as 离职登记人 and 复职登记人.
    m.columns = { { "fzda.BID", "BID", "编号", 80 }, { "baseinfo.Name", "Name", "姓名", 80 },
        { "fzda.Lz_Date", "Lz_Date", "离职日期", 70, GridValueKind::Date },
        { "fzda.Lz_Dept1", "Lz_Dept1", "离职前部门", 120 }, { "fzda.Lz_WorkType", "Lz_WorkType", "离职前工种", 75 },
        { "fzda.Lz_Zw", "Lz_Zw", "离职前职务", 75 }, { "fzda.Lz_Zc", "Lz_Zc", "离职前职称", 75 },
        { "fzda.Lz_Reg", "Lz_Reg", "登记人", 70 }, { "fzda.Lz_Reson", "Lz_Reson", "离职原因", 100 },
        { "fzda.Fz_Dept1", "Fz_Dept1", "复职后部门", 120 }, { "fzda.Fz_WorkType", "Fz_WorkType", "复职后工种", 75 },
        { "fzda.Fz_Zc", "Fz_Zc", "复职后职称", 75 }, { "fzda.Fz_Zw", "Fz_Zw", "复职后职务", 75 },
        { "fzda.Fz_Date", "Fz_Date", "复职日期", 70, GridValueKind::Date }, { "fzda.Fz_Reg", "Fz_Reg", "登记人", 70 },
        { "fzda.Fz_Reson", "Fz_Reson", "复职原因", 100 } };
    m.searchItems
        = { { "编号", "fzda.BID" }, { "姓名", "baseinfo.Name" }, { "离职日期", "fzda.Lz_Date", Kind::DateRange },
              { "离职前部门", "fzda.Lz_Dept1" }, { "离职前工种", "fzda.Lz_WorkType" }, { "离职前职务", "fzda.Lz_Zw" },
              { "离职前职称", "fzda.Lz_Zc" }, { "离职原因", "fzda.Lz_Reson" }, { "离职登记人", "fzda.Lz_Reg" },
              { "复职后部门", "fzda.Fz_Dept1" }, { "复职后工种", "fzda.Fz_WorkType" }, { "复职后职称", "fzda.Fz_Zc" },
              { "复职后职务", "fzda.Fz_Zw" }, { "复职日期", "fzda.Fz_Date", Kind::DateRange },
              { "复职原因", "fzda.Fz_Reson" }, { "复职登记人", "fzda.Fz_Reg" } };
    return m;
}

} // namespace

const SubrecordModule& ReinstatementLogModule::descriptor()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const SubrecordModule module = build();
    return module;
}
