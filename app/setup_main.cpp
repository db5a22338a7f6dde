// kvt107-setup: sets up the simulated machine kvt107 runs on as a user's
// machine is set up: AutoCAD LT installed and the AutoCAD control library
// registered. Safe to run again: an installed AutoCAD LT is left as it is.
//
//   kvt107-setup [DRAFLI16.so]   (default: the library built beside it)

#include <cstdio>
#include <string>
#include <vector>

#include "app/machine.h"
#include "win/sim.h"

int main(int argc, char* argv[])
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [Drafli16.so]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path drafli16 = argc == 2 ? argv[1] : KVT_DRAFLI16;
    std::vector<std::string> report;
    const bool ok = app::SetUpMachine(drafli16, report);
    std::printf("The machine of kvt107: %s\n", win::sim::MachineRoot().string().c_str());
    for (const std::string& line : report)
        std::printf("  %s\n", line.c_str());
    if (const std::string problem = win::sim::RegistryLoadError(); !problem.empty())
        std::printf("  %s\n", problem.c_str());
    std::fflush(stdout);
    return ok ? 0 : 1;
}
