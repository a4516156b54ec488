#pragma once

namespace kestrum {

class TfrmMain;

// Makes the main window's "Compare SQL Text" open the side-by-side comparison of the selected
// node's two SQL texts (when no external comparison utility is configured). The comparison
// window belongs to the main window and is reused.
void InstallTextCompareCommand(TfrmMain &window);

} // namespace kestrum
