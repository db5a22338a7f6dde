/*
 * A static local's initializer roots the simulated machine in a memory-first process folder and
 * runs the hook, once per process.
 */
#include "process_folder.h"
#include "win/sim.h"

namespace fuzzing {

void UseSimulatedMachine(std::string_view name, void (*start)())
{
    static const bool done = [&] {
        win::sim::SetMachineRoot(MakeProcessFolder(name, Place::Memory));
        if (start)
            start();
        return true;
    }();
    (void)done;
}

}  // namespace fuzzing
