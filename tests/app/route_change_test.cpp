// A new or opened route lets the plan form of the old one go: its list is
// built from the new route's manholes, and 作図 puts none of the old ones
// into the plan table or the drawing.

#include <QPushButton>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/screens.h"
#include "dde/server.h"
#include "mainwindow/mainwindow_fixture.h"
#include "plan/ui/作図選択画面.h"
#include "route/session.h"
#include "sample_route.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;
using F = route::ProfileRow;

struct Change {
    const char* name;
    std::function<void()> run;  // the user's change of route
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

// 開く: the scripted file dialog answers with the sample workbook.
const Change kChanges[] = {
    {"New", [] { MainWindowTest::press("新規"); }},
    {"Open", [] { MainWindowTest::choose("f1(1)"); }},
};

class RouteChange : public MainWindowTest, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        app::RegisterScreens();
        serve("AutoCAD LT.DDE", recorder);
        sample = fs::temp_directory_path() / ("kvt_route_change_" + std::to_string(::getpid()) + ".xlsx");
        samples::MakeSampleWorkbook(6)->saveAs(sample);
        // The route of the old workbook: M1, M2, M3 on a straight alignment.
        ui.files.push_back(sample.string());
        choose("f1(1)");
        ASSERT_TRUE(ui.messages.empty()) << ui.texts().front();
        for (int i = 1; i <= 3; ++i)
            typeInto(i, 0, QString("M%1").arg(i));
        route::MarkRouteSaved(model());
        ui.files.push_back(sample.string());
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        fs::remove(sample);
    }

    static std::vector<std::string> listed(作図選択画面& f)
    {
        std::vector<std::string> names;
        for (int r = 1; r < f.グリッド->Rows(); ++r)
            names.push_back(f.グリッド->TextMatrix(r, 2));
        return names;
    }

    dde::Recorder recorder{"System"};
    fs::path sample;
};

TEST_P(RouteChange, LetsThePlanFormOfTheOldRouteGo)
{
    作図選択画面& old = forms::show<作図選択画面>();
    ASSERT_EQ(listed(old).front(), "M1");

    GetParam().run();
    EXPECT_FALSE(forms::isLoaded<作図選択画面>());

    作図選択画面& plan = forms::show<作図選択画面>();
    for (const std::string& name : listed(plan))
        EXPECT_EQ(name.rfind("M", 0), std::string::npos) << name;
    plan.作図->click();
    for (int r = 1; r <= model().PlanRowCount; ++r)
        EXPECT_EQ(model().PlanText[static_cast<std::size_t>(r)][1].rfind("M", 0), std::string::npos) << r;
}

INSTANTIATE_TEST_SUITE_P(Changes, RouteChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
