/*
 * Passes each report to one process-wide sink, or to standard error while none is set.
 */
#include "report/message_box.h"

#include <cstdio>

namespace {
MessageBoxSink g_sink = nullptr;
}

// Passing null brings the standard error fallback back.
void setMessageBoxSink(MessageBoxSink sink) {
    g_sink = sink;
}

MessageBoxSink messageBoxSink() {
    return g_sink;
}

void showMessageBox(bool ownedByWindow, const char* text, const char* caption) {
    if (g_sink) {
        g_sink(ownedByWindow, text, caption);
    } else {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}
