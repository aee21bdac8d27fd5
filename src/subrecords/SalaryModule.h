#pragma once

struct SubrecordModule;

// Salary: rows of twelve monthly amounts per employee, kept exact.
namespace SalaryModule {
const SubrecordModule& descriptor();
}
