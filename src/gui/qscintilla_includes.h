#pragma once

// QScintilla's headers use Qt's "slots" and "signals" keywords, which this program switches
// off (QT_NO_KEYWORDS); they are defined for these headers only.
#ifndef slots
#define slots Q_SLOTS
#define KESTRUM_QSCI_SLOTS
#endif
#ifndef signals
#define signals Q_SIGNALS
#define KESTRUM_QSCI_SIGNALS
#endif

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#ifdef KESTRUM_QSCI_SLOTS
#undef slots
#undef KESTRUM_QSCI_SLOTS
#endif
#ifdef KESTRUM_QSCI_SIGNALS
#undef signals
#undef KESTRUM_QSCI_SIGNALS
#endif
