#include "shell/program_state.h"

uint8_t ProgramState = StateEmulation;
ShortString DialNumber;
bool DialRequested = false;
