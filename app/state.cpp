/*
 * Holds the one shared run state and resets it whole.
 */
#include "app/state.h"

RunState run;

void init_run_state() { run = RunState{}; }
