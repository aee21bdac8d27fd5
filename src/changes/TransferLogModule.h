#pragma once

struct SubrecordModule;

// "员工调动信息": the transfer log personchang, one row per transfer.
namespace TransferLogModule {
const SubrecordModule& descriptor();
}
