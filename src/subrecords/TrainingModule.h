#pragma once

struct SubrecordModule;

// Training: the courses an employee attended, with their dates, result and cost.
namespace TrainingModule {
const SubrecordModule& descriptor();
}
