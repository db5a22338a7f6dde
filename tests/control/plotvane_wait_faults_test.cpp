// The control while one of its sequences waits: the user moving the focus to
// another AutoCAD, the attached AutoCAD ending, and an AutoCAD that has
// stopped answering.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/acad_idle.h"
#include "control/acad_object.h"
#include "control/delivery.h"
#include "control/window_utils.h"
#include "plotvane_fixture.h"
#include "support/case_names.h"
#include "win/process.h"
#include "win/window.h"

using namespace control;
using namespace win;
using acadtest::PlotvaneFixture;

namespace {

using testcases::PrintTo;

using Strings = std::vector<std::string>;

std::string N(Hwnd h) { return std::to_string(h); }

// Runs `act` once, from the host's pump, when the desktop's clock has moved
// `after` milliseconds on from now.
class At {
public:
    At() { sim::SetHostEventHook([this] { run(); }); }
    ~At() { sim::SetHostEventHook(nullptr); }
    At(const At&) = delete;
    At& operator=(const At&) = delete;

    void add(std::uint64_t after, std::function<void()> act) { steps_.push_back({sim::Now() + after, std::move(act)}); }

private:
    struct Step {
        std::uint64_t due;
        std::function<void()> act;
        bool done = false;
    };
    void run()
    {
        for (Step& s : steps_)
            if (!s.done && sim::Now() >= s.due) {
                s.done = true;
                s.act();
            }
    }
    std::vector<Step> steps_;
};

// ---- a change of focus during a pick's wait ----

struct FocusCase {
    const char* name;
    bool dialogOnA;  // A shows a dialog before the focus moves
};

class FocusMovesDuringAPick : public PlotvaneFixture, public ::testing::WithParamInterface<FocusCase> {};

// Two AutoCAD LT 98, the control attached to A with AcadLocked off, A asked
// for a point; a second in, the user moves to B; four seconds in the host
// gives up the pick. While the pick holds A, the control stays on A and
// reports each change once; once the pick has ended it goes over to B.
TEST_P(FocusMovesDuringAPick, EachChangeIsReportedOnceAndTheControlGoesOverToBOnceThePickEnds)
{
    auto installed = install(acad::Release::LT98);
    startAll();
    auto a = launch(installed);
    auto b = launch(installed);
    instance = a;
    ASSERT_TRUE(a && b);
    auto c = make();
    ASSERT_TRUE(c->AcadLoad(a->windows().mainFrame));
    c->SetAcadLocked(false);
    ASSERT_TRUE(ForceForeground(a->windows().mainFrame));
    record(*c);
    tick(*c, 4);
    ASSERT_EQ(c->Handle(), a->windows().mainFrame);
    const Hwnd hostA = c->TextHandle();
    log.clear();

    std::size_t movedAt = 0;
    At at;
    if (GetParam().dialogOnA)
        at.add(200, [&] { a->showDialog({"#32770", "Busy", "Please wait"}); });
    at.add(1000, [&] {
        movedAt = log.size();
        ForceForeground(b->windows().mainFrame);
    });
    at.add(4000, [&] { c->InterCancel(); });
    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(c->GetPoint(false, x, y, z));
    ASSERT_GT(movedAt, 0u) << "the focus moved during the pick";

    const Strings before(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(movedAt));
    const Strings after(log.begin() + static_cast<std::ptrdiff_t>(movedAt), log.end());
    auto count = [](const Strings& lines, std::string_view name) {
        std::size_t n = 0;
        for (const auto& line : lines)
            n += line.starts_with(name);
        return n;
    };
    EXPECT_EQ(count(after, "ActiveChange"), 1u);
    EXPECT_EQ(count(after, "ActiveChange " + N(hostA) + " "), 1u) << "from A";
    EXPECT_EQ(count(after, "CmdChange"), 0u) << "nothing changed on A's command line after the first second";
    EXPECT_EQ(count(after, "CmdActive"), 0u);
    EXPECT_EQ(count(after, "Dialog"), 0u);
    EXPECT_EQ(count(log, "Loaded"), 0u) << "A stays attached while its pick runs";
    EXPECT_EQ(c->Handle(), a->windows().mainFrame);
    if (GetParam().dialogOnA) {
        EXPECT_EQ(count(before, "CmdActive off"), 1u);
        EXPECT_EQ(count(before, "Dialog"), 1u);
    }

    log.clear();
    tick(*c, 2);
    EXPECT_EQ(only("Loaded").size(), 1u) << "within one polling cycle of the pick's end";
    EXPECT_EQ(c->Handle(), b->windows().mainFrame);
    tick(*c, 4);
    EXPECT_EQ(only("Loaded").size(), 1u);
    EXPECT_TRUE(only("ActiveChange").empty());
}

INSTANTIATE_TEST_SUITE_P(Control, FocusMovesDuringAPick,
                         ::testing::Values(FocusCase{"AtAPrompt", false}, FocusCase{"WithADialogOnA", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- AutoCAD ending during a pick's wait ----

// A's end is seen by a tick inside the pick's wait: OnAcadClose fires then,
// once, and the control forgets A once the pick has ended, as it does for an
// end outside a wait.
TEST_F(PlotvaneFixture, AnAutoCadThatEndsDuringAPickIsReportedOnceAndForgottenOnceThePickHasEnded)
{
    auto c = attached(acad::Release::LT98);
    record(*c);
    tick(*c, 2);
    log.clear();
    bool picking = false;
    int timers = 0;
    c->OnTimer = [&](TPlotvane&) {
        log.push_back("Timer");
        if (picking && ++timers == 3)
            instance->exit();
    };
    double x = 0, y = 0, z = 0;
    picking = true;
    EXPECT_FALSE(c->GetPoint(false, x, y, z));
    picking = false;
    ASSERT_EQ(timers, 3) << "A ended inside a tick of the pick's wait";
    EXPECT_EQ(only("AcadClose").size(), 1u) << "seen by that tick";
    tick(*c, 2);
    EXPECT_EQ(c->Handle(), 0u);
    EXPECT_EQ(c->TextHandle(), 0u);
    EXPECT_EQ(c->CmdLineHandle(), 0u);
    EXPECT_EQ(c->Version(), atNOACAD);
    tick(*c, 6);
    EXPECT_EQ(only("AcadClose").size(), 1u) << "reported once";
}

}  // namespace
