#pragma once

struct SubrecordModule;

// "员工复职信息": the reinstatement log fzda, each row with the resignation it closed.
namespace ReinstatementLogModule {
const SubrecordModule& descriptor();
}
