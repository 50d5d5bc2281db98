#pragma once

namespace tavi::qt {

// The program's entry: parses the command line, hands an address to a running
// instance or starts the main window, and runs the event loop.
int RunTavi(int argc, char** argv);

}  // namespace tavi::qt
