/*
 * Wraps two route procedures on the program's model so that each of their messages appears as a
 * warning box.
 */
#include "mainwindow/routetools.h"

#include "forms/services.h"
#include "route/curvepoints.h"
#include "route/inlets.h"
#include "route/model.h"
#include "program/program.h"

namespace mainwindow {

void ComputeInletGeometry()
{
    // One box for each message, in the order they were returned.
    for (const std::string& text : route::ComputeInletGeometry(kvt::program().model()).messages)
        forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Exclamation);
}

bool InsertProfileCurvePoints()
{
    const route::CurvePointsResult r = route::InsertProfileCurvePoints(kvt::program().model());
    if (!r.message.empty())
        forms::MsgBox(r.message, forms::Buttons::Ok, forms::Icon::Exclamation);
    // The caller refreshes the input grid only when this is true.
    return r.changed;
}

}  // namespace mainwindow
