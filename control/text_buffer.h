#pragma once
// TextBuffer: a reusable byte buffer owned by its caller, grown only when a
// longer text arrives, so that texts read on every timer tick and command
// texts sent one after the other cost no allocation each.

#include <cstdint>
#include <memory>

namespace control {

struct TextBuffer {
    std::unique_ptr<char[]> data;  // empty: no buffer
    std::int32_t capacity = -1;    // usable size in bytes; -1 when there is no buffer
    // Deliveries running from this buffer right now. A delivery started while
    // another one holds the buffer (a host handler that runs during the
    // other's waits) sends from bytes of its own instead.
    int users = 0;
};

// Makes the buffer empty ({no data, -1}).
void InitTextBuffer(TextBuffer& buffer);
// Releases the data and makes the buffer empty.
void FreeTextBuffer(TextBuffer& buffer);
// Replaces the data by `bytes` fresh bytes (capacity `bytes`), or leaves the
// buffer empty when no memory is obtained; false then.
bool AllocateTextBuffer(TextBuffer& buffer, std::int32_t bytes);

}  // namespace control
