#pragma once

#include <QString>

namespace kestrum {

class TQFCommandLineParser;

// Declares every option the kestrum program accepts, in the order the parser looks them up.
void DeclareProgramOptions(TQFCommandLineParser &parser);

// The text shown for -help, -h and -?, with CR LF line breaks.
QString CommandLineHelpText();

} // namespace kestrum
