#include "report/status_line.h"

#include <cstring>

namespace {

char g_statusText[kStatusLineCapacity] = {};
unsigned g_statusSerial = 0;

}  // namespace

void showStatusLine(const char* text) {
    if (!text) text = "";
    std::strncpy(g_statusText, text, kStatusLineCapacity - 1);
    g_statusText[kStatusLineCapacity - 1] = '\0';
    // One line only: anything after a line break would draw over the game.
    if (char* newline = std::strchr(g_statusText, '\n')) *newline = '\0';
    ++g_statusSerial;
}

const char* statusLineText() {
    return g_statusText;
}

unsigned statusLineSerial() {
    return g_statusSerial;
}
