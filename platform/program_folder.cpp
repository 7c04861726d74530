#include "platform/program_folder.h"

#include <SDL.h>

std::string programFolder() {
    // SDL asks the system (/proc/self/exe on Linux) and needs no SDL_Init.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder(base);
    SDL_free(base);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
