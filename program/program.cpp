#include "program/program.h"

namespace kvt {

Program& program()
{
    static Program theProgram;
    return theProgram;
}

void Program::reset() { actions_.resetEnabled(); }

}  // namespace kvt
