#pragma once
// The fixture of the plan forms' tests: the program reset, the forms
// registered by name, a route workbook open, AutoCAD LT answering on the
// drawing screen's channel with every transaction recorded, and doubles of
// the AutoCAD control when a test asks for them.

#include <memory>
#include <string>
#include <vector>

#include "dde/server.h"
#include "support/acad_checker.h"
#include "support/fake_acad.h"
#include "support/program_fixture.h"

namespace wb {
class Workbook;
}

class PlanScreens : public ProgramTest {
protected:
    void SetUp() override;

    // A new workbook with the three route sheets, open as the route's.
    std::shared_ptr<wb::Workbook> openBook();
    // From now on the forms embed doubles of the AutoCAD control (`acad`).
    void useFakeAcad();
    // What AutoCAD LT received, read by the stand-in's command line.
    acadcheck::Checker received() const { return acadcheck::Check(recorder.texts()); }

    dde::Recorder recorder{"System"};
    FakeAcadControls acad;
};
