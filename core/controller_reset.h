// Puts the controller's state back to what it is before the first instruction
// of a run, so that one host process can run several sessions (the tests).
#pragma once

void controller_reset();
