/*
 * Resets the shared program around each test, routes its dialogs to the script and counts exit
 * requests instead of ending.
 */
#include "support/program_fixture.h"

#include "dde/server.h"

void ProgramTest::SetUp()
{
    kvt::program().reset();
    kvt::program().setUi(&ui);
    kvt::program().setExitHandler([this] { ++exits; });
}

void ProgramTest::TearDown() { kvt::program().reset(); }

void ProgramTest::serve(std::string_view service, dde::Server& server) { dde::registerServer(service, server); }
