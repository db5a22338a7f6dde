#pragma once
// The one fixture of the tests that drive the program's screens: the
// program-wide state (program/program.h) reset before and after every test,
// message boxes and file dialogs answered by a script, and the end of the
// program counted instead of done.

#include <gtest/gtest.h>

#include <string_view>

#include "forms/services.h"
#include "program/program.h"

namespace dde {
class Server;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static kvt::Program& program() { return kvt::program(); }
    static route::Model& model() { return kvt::program().model(); }

    // Serves a DDE service for this test; the reset after it withdraws it.
    static void serve(std::string_view service, dde::Server& server);

protected:
    forms::ScriptedUi ui;  // every message and file dialog of the test
    int exits = 0;         // how often the program would have ended
};
