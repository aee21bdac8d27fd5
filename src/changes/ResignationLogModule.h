#pragma once

struct SubrecordModule;

// "员工离职信息": the open resignations in lzda. Deleting one leaves the employee resigned and
// no longer reinstatable through the reinstatement dialog, which lists lzda rows.
namespace ResignationLogModule {
const SubrecordModule& descriptor();
}
