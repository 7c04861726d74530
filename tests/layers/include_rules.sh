#!/usr/bin/env bash
# Arrows point down only: each folder may include itself and the layers below
# it, never the game above it, and SDL, OpenGL, ImGui's backends and OpenAL
# headers stay inside the one folder that wraps each. Fails with every offending line.
set -uo pipefail
root="$1"
cd "$root" || exit 1
status=0

# folder: the include prefixes it may use besides its own
allowed() {
    case "$1" in
        gfx) echo "gfx/" ;;
        audio) echo "audio/ gfx/math/" ;;
        report) echo "report/" ;;
        platform) echo "platform/" ;;
        collision) echo "collision/ gfx/math/" ;;
        render) echo "render/ collision/ gfx/ report/" ;;
        sim) echo "sim/ render/ collision/ gfx/math/ report/" ;;
        sound) echo "sound/ sim/ render/ collision/ gfx/math/ audio/sound_parameters.h" ;;
        map) echo "map/ render/ collision/ gfx/ report/" ;;
        trial) echo "trial/ map/ sim/ render/ collision/ gfx/ report/" ;;
        input) echo "input/ platform/ sim/ render/ collision/ gfx/ report/" ;;
        app) echo "app/ input/ trial/ map/ sound/ sim/ render/ collision/ platform/ audio/ gfx/ report/" ;;
    esac
}

for folder in gfx audio report platform collision render sim sound map trial input app; do
    prefixes=$(allowed "$folder")
    while IFS= read -r line; do
        file="${line%%:*}"
        target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
        ok=0
        for p in $prefixes; do
            [[ "$target" == "$p"* ]] && ok=1
        done
        if [ $ok -eq 0 ]; then
            echo "$file includes $target, which $folder/ may not reach"
            status=1
        fi
    done < <(grep -rHE '^#include "[a-z_]+/' "$folder" --include='*.h' --include='*.cpp')
done

# Windowing, GL and sound library headers: only in the folder that wraps each.
while IFS= read -r line; do
    echo "$line: SDL outside platform/"
    status=1
done < <(grep -rlE '#include <SDL' --include='*.h' --include='*.cpp' \
             gfx report collision render sim map trial input app tools)
while IFS= read -r line; do
    echo "$line: OpenGL outside gfx/gl/"
    status=1
done < <(grep -rlE '#include <(epoxy|GL)/' --include='*.h' --include='*.cpp' \
             platform report collision render sim map trial input app tools gfx/math gfx/xfile \
             gfx/gltf gfx/mesh_file gfx/image gfx/files gfx/headless)

# Dear ImGui: its SDL2 backend in platform/, its OpenGL 3 backend in gfx/gl/,
# and its own API in those two and in the menu's code (app/).
gfx_but_gl="gfx/math gfx/xfile gfx/gltf gfx/mesh_file gfx/image gfx/files gfx/headless"
while IFS= read -r line; do
    echo "$line: ImGui's SDL backend outside platform/"
    status=1
done < <(grep -rlE '#include <backends/imgui_impl_sdl' --include='*.h' --include='*.cpp' \
             gfx report collision render sim sound audio map input app tools)
while IFS= read -r line; do
    echo "$line: ImGui's OpenGL backend outside gfx/gl/"
    status=1
done < <(grep -rlE '#include <backends/imgui_impl_opengl' --include='*.h' --include='*.cpp' \
             platform report collision render sim sound audio map input app tools $gfx_but_gl)
while IFS= read -r line; do
    echo "$line: ImGui outside platform/, gfx/gl/ and app/"
    status=1
done < <(grep -rlE '#include <(imgui|backends/)' --include='*.h' --include='*.cpp' \
             report collision render sim sound audio map input tools $gfx_but_gl)

while IFS= read -r line; do
    echo "$line: OpenAL or libsndfile outside audio/"
    status=1
done < <(grep -rlE '#include <(AL/|sndfile)' --include='*.h' --include='*.cpp' \
             gfx platform report collision render sim sound map trial input app tools)

[ $status -eq 0 ] && echo "every include points down"
exit $status
