#pragma once
// The open path of a workbook, as the program takes it: the bytes as a file,
// opened, every filled cell read as the route readers read cells; when that
// succeeds, the first sheet rewritten as a save of the route does, saved, and
// opened again, which must succeed and give back what was written.

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The file is named with this extension (".xlsx", ".xls").
void OpenWorkbook(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace fuzzing
