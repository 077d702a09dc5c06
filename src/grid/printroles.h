#pragma once

// Roles by which a grid's model can tell the printing code more than its titles: the field
// behind a column, the footer value under it and its number format (header data, horizontal).
inline constexpr int kPrintFieldRole = 0x0100 + 1000; // Qt::UserRole + 1000
inline constexpr int kPrintFooterRole = 0x0100 + 1001;
inline constexpr int kPrintFormatRole = 0x0100 + 1002;

// A widget with this property set true, and all inside it, is left out when its window is
// printed: search boxes and their labels are tools, not content of the list.
inline constexpr char kNoPrintProperty[] = "noPrint";
