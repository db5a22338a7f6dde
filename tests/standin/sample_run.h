#pragma once
// The drawing run of the sample route (当初, ten rows), delivered over the
// AutoCAD LT channel to a recording DDE server: the transactions exactly as
// they crossed, with the model, screen values and coordinates they came from.

#include <memory>
#include <string>
#include <vector>

#include "profiledraw/context.h"
#include "route/model.h"

namespace samplerun {

struct Run {
    route::Model model;
    profiledraw::ScreenValues screen;
    profiledraw::ProfilePoints points;
    std::vector<std::string> transactions;  // decoded from CP932 to UTF-8
};

// Every element in a colour of its own: 0 下水管 Red, 1 地盤 Yellow,
// 2 流入出管 Green, 3 縦線 Cyan, 4 補助線 Blue, 5 表 White, 6 文字 the layer's.
inline const profiledraw::ProfileColours Colours{1, 2, 3, 4, 5, 6, 0};

std::unique_ptr<Run> Record();

}  // namespace samplerun
