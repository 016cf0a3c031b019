#include "app/state.h"

RunState run;

void InitRunState() { run = RunState{}; }
