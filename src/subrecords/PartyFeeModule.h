#pragma once

struct SubrecordModule;

// Party fees: each payment's period, amount, the payment before it and the count so far,
// with the running last-payment date and count kept on the employee's record.
namespace PartyFeeModule {
const SubrecordModule& descriptor();
}
