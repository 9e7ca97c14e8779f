#pragma once

class QMenu;

// The tools menu's link entries, after its fixed ones.
namespace ToolsMenu {

// "记事本", "计算器", a separator, "设置..." and a separator stay; the links follow them.
inline constexpr int FixedEntries = 5;

// Removes every entry after the fixed ones and adds one per link in Id order: the link's title as
// caption, its description as hint, its Id kept with the entry. Choosing an entry reads the link
// again and starts it; a link deleted meanwhile is not started. A database that cannot be read
// leaves the menu with its fixed entries only (the operator has been told).
void Rebuild(QMenu* menu);

} // namespace ToolsMenu
