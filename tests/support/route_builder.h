#pragma once
// The one builder of routes for the tests and the benchmarks: a model with
// the start values applied (or a model given), rows typed into its profile
// table, the per-row values beside them, and the profile computed on request.
//
//   using F = route::ProfileRow;
//   route::Model m = routetest::RouteBuilder()
//       .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight},
//             {{"No.1", "200", "0", "15"},
//              {"No.2", "200", "40", "13"}})
//       .sandBed(100)
//       .computed();

#include <functional>
#include <initializer_list>
#include <string>

#include "route/model.h"

namespace routetest {

class RouteBuilder {
public:
    // The texts of one row, in the order of the fields they go into.
    using Texts = std::initializer_list<std::string>;
    // Fills row `i` (counted from 1 over the whole table) of a generated route.
    using RowFill = std::function<void(int i, route::ProfileRowRecord& row)>;

    // An empty route with the start values applied (route::ApplyStartValues).
    RouteBuilder();
    // Rows added to a model of the caller's, after the rows it has.
    explicit RouteBuilder(route::Model base);

    // Appends one row per entry: text j goes into field fields[j] (1..13 of
    // ProfileText, 14 the manhole type); fields with no text stay empty.
    RouteBuilder& rows(std::initializer_list<int> fields, std::initializer_list<Texts> rows);
    // Appends `count` rows, each filled by `fill`.
    RouteBuilder& rows(int count, const RowFill& fill);
    // The route ends after row `count` (what lies beyond stays as it is).
    RouteBuilder& count(int count);
    // Types a text into field `field` of row `row`.
    RouteBuilder& text(int row, int field, std::string text);
    // The sand bed (RowSandBedThick, mm) of every row there is.
    RouteBuilder& sandBed(route::Single mm);
    // Any other change of the model.
    RouteBuilder& with(const std::function<void(route::Model&)>& change);

    // The route as typed.
    route::Model model() const { return m_; }
    // The route computed (route::RecalcProfile).
    route::Model computed() const;

private:
    route::Model m_;
};

// The rows most profile tests type: name, diameter, drop, station, ground and
// the two reference heights, in that order (fields left off stay empty), each
// row with a sand bed of 100 mm.
RouteBuilder typedRoute(std::initializer_list<RouteBuilder::Texts> rows);

// The main pipe the public inlets join, as computed: rows No.1..No.3 at
// stations 0, 20, 40; downstream inverts 12, 11.9, 11.8; 5 per mille on both
// spans. Plan row 2 starts at station 10, at alignment point 1 = (100 m,
// 200 m); the inlets of section 2 lie beside it.
route::Model InletMainPipe();

}  // namespace routetest
