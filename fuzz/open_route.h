#pragma once
// The open path of a route workbook as the program takes it: the bytes as a
// file, opened, and the route read from it for both cases (ReadWholeWorkbook:
// 縦断ｼｰﾄ, 区間外管, ＩＰ座標入力, the inlets and the borehole inputs, the
// profile computed, the inlets laid); when that succeeds, the route written
// back as 保存 writes it, saved, opened and read again, which must succeed.

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The file is named with this extension (".xlsx", ".xls").
void OpenRoute(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace fuzzing
