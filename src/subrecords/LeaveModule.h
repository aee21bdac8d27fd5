#pragma once

struct SubrecordModule;

// Leave: when it starts, how many days, why and who approved it, the day it ends and whether
// the employee has signed back (销假); at most one open leave per employee.
namespace LeaveModule {
const SubrecordModule& descriptor();

inline constexpr const char* kOpen = "未销假";
inline constexpr const char* kClosed = "已销假";
}
