/*
 * Keeps one model and changes it in place through chained calls. Both rows overloads append after
 * ProfileRowCount and raise it row by row, and sandBed touches only the rows counted so far.
 * computed recalculates a copy, so the builder can still be changed afterwards.
 */
#include "support/route_builder.h"

#include <stdexcept>

#include "route/recalc.h"

namespace routetest {

RouteBuilder::RouteBuilder() { route::ApplyStartValues(m_); }

RouteBuilder::RouteBuilder(route::Model base) : m_(std::move(base)) {}

RouteBuilder& RouteBuilder::rows(std::initializer_list<int> fields, std::initializer_list<Texts> rows)
{
    for (const Texts& texts : rows) {
        if (texts.size() > fields.size())
            throw std::invalid_argument("more texts than fields in a row");
        // Rows are counted from 1: with ProfileRowCount 0, the first entry goes to Rows[1].
        const int i = m_.ProfileRowCount + 1;
        auto field = fields.begin();
        for (const std::string& t : texts) {
            const int k = *field++;
            (k == route::ProfileRow::ManholeType ? m_.Rows[i].ManholeType : m_.Rows[i].ProfileText[k]) = t;
        }
        m_.ProfileRowCount = static_cast<route::Integer>(i);
    }
    return *this;
}

RouteBuilder& RouteBuilder::rows(int count, const RowFill& fill)
{
    for (int n = 0; n < count; ++n) {
        const int i = m_.ProfileRowCount + 1;
        // fill gets the absolute row number, so after a base model of four rows the first
        // generated row is i = 5.
        fill(i, m_.Rows[i]);
        m_.ProfileRowCount = static_cast<route::Integer>(i);
    }
    return *this;
}

RouteBuilder& RouteBuilder::count(int count)
{
    // Only the count moves; later rows calls start after it and overwrite just the fields they
    // set.
    m_.ProfileRowCount = static_cast<route::Integer>(count);
    return *this;
}

RouteBuilder& RouteBuilder::text(int row, int field, std::string text)
{
    m_.Rows[row].ProfileText[field] = std::move(text);
    return *this;
}

RouteBuilder& RouteBuilder::sandBed(route::Single mm)
{
    // Only rows 1..ProfileRowCount take it, so call it after adding rows.
    for (int i = 1; i <= m_.ProfileRowCount; ++i)
        m_.Rows[i].RowSandBedThick = mm;
    return *this;
}

RouteBuilder& RouteBuilder::with(const std::function<void(route::Model&)>& change)
{
    change(m_);
    return *this;
}

route::Model RouteBuilder::computed() const
{
    route::Model m = m_;
    route::RecalcProfile(m);
    return m;
}

RouteBuilder typedRoute(std::initializer_list<RouteBuilder::Texts> rows)
{
    using F = route::ProfileRow;
    RouteBuilder b;
    b.rows({F::ManholeNo, F::PipeDia, F::Drop, F::Station, F::GroundHeight, F::RefHeightUp, F::RefHeightDown}, rows)
        .sandBed(100);
    return b;
}

route::Model InletMainPipe()
{
    using F = route::ProfileRow;
    const float stations[] = {0, 20, 40};
    const float inverts[] = {12, 11.9f, 11.8f};
    route::Model m = RouteBuilder()
                         .rows(3,
                               [&](int i, route::ProfileRowRecord& r) {
                                   r.ProfileText[F::ManholeNo] = "No." + std::to_string(i);
                                   // The arrays start at 0 while rows count from 1.
                                   r.ProfileText[F::Station] = std::to_string(static_cast<int>(stations[i - 1]));
                                   r.ProfileValue[F::Station] = stations[i - 1];
                                   r.ProfileValue[F::InvertDown] = inverts[i - 1];
                                   r.ProfileValue[F::Gradient] = i < 3 ? 5 : 0;
                               })
                         .model();
    m.PlanRowCount = 2;
    m.PlanText[1][4] = "0";
    m.PlanText[2][4] = "10";
    m.IpX[1] = 100000;
    m.IpY[1] = 200000;
    return m;
}

}  // namespace routetest
