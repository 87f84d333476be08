// The emulated PC's devices as a whole.
#pragma once

// Puts every device into its power-on state (called at every boot).
void devices_reset();
