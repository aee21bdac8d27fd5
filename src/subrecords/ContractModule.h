#pragma once

struct SubrecordModule;

// Labour contracts: the signing and end dates of each contract, up to five renewals and a
// resignation note, with the lists of contracts falling due.
namespace ContractModule {
const SubrecordModule& descriptor();
}
