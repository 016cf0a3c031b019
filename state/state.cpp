#include "state/state.h"

#include <new>

RunState run;

// Built again in place: every variable takes its initial value, and the files'
// buffers, which are always filled before they are read, are not cleared.
void init_run_state() {
  run.~RunState();
  new (&run) RunState;
}
