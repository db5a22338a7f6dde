// Test entry point for tests that need a QApplication (forms, grids, dialogs).
#include <QApplication>

#include <gtest/gtest.h>

#include "forms/form.h"
#include "program/program.h"

namespace {

// Every test starts from the program's state before it starts.
class ResetProgram : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kvt::program().reset(); }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetProgram);
    int rc = RUN_ALL_TESTS();
    forms::unloadAll();
    return rc;
}
