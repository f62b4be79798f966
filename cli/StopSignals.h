#pragma once

namespace cli {

// From now on Ctrl-C, SIGTERM and SIGHUP only ask the running command to stop: it finishes the
// file at hand, closes its journal entry with the files done so far, and exits.
void CatchStopSignals();
bool StopRequested();

}  // namespace cli
