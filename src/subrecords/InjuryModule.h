#pragma once

struct SubrecordModule;

// Work injuries: when an employee was hurt, how badly, the time of recuperation (free text),
// the recovery and the day back at work.
namespace InjuryModule {
const SubrecordModule& descriptor();
}
