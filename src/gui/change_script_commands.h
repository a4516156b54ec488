#pragma once

namespace kestrum {

class TfrmMain;

// Wires "Preview Change First" and "Make Target Like Source" to the change script of the
// selected node: the script is generated, read back with the target script, and shown in the
// script preview window with what still differs listed above it (the preview's own buttons
// copy, save or apply it).
void InstallChangeScriptCommands(TfrmMain &window);

} // namespace kestrum
