#pragma once

struct ChangeEntry;
class SensitiveView;

// The change history holds sensitive values before and after each change; an operator without
// the right 查看敏感信息 reads, prints and exports them masked like everywhere else.
namespace SensitiveHistory {
void mask(ChangeEntry& entry, const SensitiveView& view);
} // namespace SensitiveHistory
