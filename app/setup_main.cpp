// kvt107-setup: sets up the simulated machine kvt107 runs on as a user's
// machine is set up: AutoCAD LT installed and the AutoCAD control library
// registered. Safe to run again, also while kvt107 runs on the machine: an
// installed AutoCAD LT is left as it is. Says what it did; exits 1, saying
// why, when something could not be done (2 for wrong arguments).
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
        std::fprintf(stderr, "使い方: %s [Drafli16.so]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path drafli16 = argc == 2 ? argv[1] : KVT_DRAFLI16;
    std::printf("kvt107 のマシン: %s\n", win::sim::MachineRoot().string().c_str());
    std::fflush(stdout);
    std::vector<std::string> report;
    const bool ok = app::SetUpMachine(drafli16, report);
    for (const std::string& line : report)
        std::fprintf(ok ? stdout : stderr, "  %s\n", line.c_str());
    return ok ? 0 : 1;
}
