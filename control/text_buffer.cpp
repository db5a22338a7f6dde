/*
 * Gives a TextBuffer its empty state, with no data and a capacity of -1, and reallocates it.
 * Allocating always empties the buffer first, so a refused size or a failed allocation leaves it
 * empty.
 */
#include "control/text_buffer.h"

#include <new>

namespace control {

void InitTextBuffer(TextBuffer& buffer)
{
    buffer.data.reset();
    buffer.capacity = -1;
}

void FreeTextBuffer(TextBuffer& buffer) { InitTextBuffer(buffer); }

bool AllocateTextBuffer(TextBuffer& buffer, std::int32_t bytes)
{
    InitTextBuffer(buffer);
    if (bytes <= 0)
        return false;
    // nothrow new turns a lack of memory into a false return rather than an exception.
    buffer.data.reset(new (std::nothrow) char[static_cast<std::size_t>(bytes)]);
    if (!buffer.data)
        return false;
    buffer.capacity = bytes;
    return true;
}

}  // namespace control
