#pragma once
// What the two halves of TPlotvane share and no one else needs.

#include <cstdint>
#include <utility>

#include "win/types.h"

namespace control::detail {

// Runs `f` when it goes out of scope.
template <typename F>
class OnExit {
public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    ~OnExit() { f_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F f_;
};

// The screen's cursor (PlotvaneScreenCursor).
void SetScreenCursor(std::int32_t cursor);

}  // namespace control::detail
