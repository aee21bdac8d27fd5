/*
 * Describes the list and search window of the transfer log. build takes the shared descriptor from
 * ChangeLog and completes it for personchang, and descriptor returns the single copy made from it.
 */
#include "changes/TransferLogModule.h"

#include "changes/ChangeLog.h"

namespace {

using Kind = SearchItem::Kind;

SubrecordModule build()
{
    SubrecordModule m = ChangeLog::build("personchang", "Tfrmdiaodongsearch", "员工调动信息", "Tfrmdiaodong_search",
        "人员调动信息查询", "diaodongsearch", "调动信息", "调动信息", "diaodong.rmf");
    // Resigned records may supply the name too, so the transfers of someone who has left since are
    // still listed with a name.
    m.listFrom = ChangeLog::linkedOnce(m.table);
    // Each old value stands directly before its new one. The table prefix is needed because BID
    // exists in both joined tables.
    m.columns = { { "personchang.BID", "BID", "编号", 80 }, { "baseinfo.Name", "Name", "姓名", 80 },
        { "personchang.ChangDate", "ChangDate", "调动日期", 80, GridValueKind::Date },
        { "personchang.OldDeaPart", "OldDeaPart", "原部门", 130 },
        { "personchang.NewDeaPart", "NewDeaPart", "现部门", 130 },
        { "personchang.OldWorkType", "OldWorkType", "原工种", 80 },
        { "personchang.NewWorkType", "NewWorkType", "现工种", 80 }, { "personchang.OldTech", "OldTech", "原职称", 80 },
        { "personchang.NewTech", "NewTech", "现职称", 80 }, { "personchang.OldBuss", "OldBuss", "原职务", 80 },
        { "personchang.NewBuss", "NewBuss", "现职务", 80 }, { "personchang.Operator", "Operator", "登记人", 70 },
        { "personchang.Memo", "Memo", "说明", 120 } };
    // Every column can be searched; the date is searched as a range. A column added above needs
    // its own entry here to be searchable.
    m.searchItems = { { "编号", "personchang.BID" }, { "姓名", "baseinfo.Name" },
        { "调动日期", "personchang.ChangDate", Kind::DateRange }, { "原部门", "personchang.OldDeaPart" },
        { "现部门", "personchang.NewDeaPart" }, { "原工种", "personchang.OldWorkType" },
        { "现工种", "personchang.NewWorkType" }, { "原职称", "personchang.OldTech" },
        { "现职称", "personchang.NewTech" }, { "原职务", "personchang.OldBuss" }, { "现职务", "personchang.NewBuss" },
        { "说明", "personchang.Memo" }, { "登记人", "personchang.Operator" } };
    return m;
}

} // namespace

const SubrecordModule& TransferLogModule::descriptor()
{
    // The static is initialised on the first call, and later calls return the same object.
    static const SubrecordModule module = build();
    return module;
}
