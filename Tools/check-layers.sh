#!/usr/bin/env bash
# Fails on an include that points up a layer. Layers, lowest first:
#   Utility < Engine < Game < Main < Platform, with OpenGLES beside Game on top of Engine.
# OpenGLES is named only where the application is put together (Main/App, Platform), it alone
# includes GL headers, and the first row of Engine/ includes no other row of Engine/.
set -uo pipefail
cd "$(dirname "$0")/.."

rank() {
    case "$1" in
        Utility) echo 0 ;; Engine) echo 1 ;; OpenGLES | Game) echo 2 ;; Main) echo 3 ;; Platform) echo 4 ;; *) echo -1 ;;
    esac
}
first_row=" Objects Records Files Text Resources Input Options "
status=0
fail() { echo "$1: $2"; status=1; }

while IFS= read -r file; do
    rel=${file#Code/Project/}
    if [[ $file == Platform/* ]]; then layer=Platform; sub=""; else layer=${rel%%/*}; sub=${rel#*/}; sub=${sub%%/*}; fi
    own=$(rank "$layer")
    while IFS= read -r line; do
        num=${line%%:*}
        inc=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^">]*\)[">].*/\1/p' <<<"${line#*:}")
        [[ -z $inc ]] && continue
        top=${inc%%/*}
        if [[ $inc =~ ^(GLES[0-9]*|EGL|GL|KHR)/ || $inc == SDL_opengl* ]] && [[ $layer != OpenGLES ]]; then
            fail "$file:$num" "GL header <$inc> outside OpenGLES/"
        fi
        r=$(rank "$top")
        [[ $r -lt 0 ]] && continue
        if [[ $top == OpenGLES && $layer != OpenGLES && $layer != Platform && $rel != Main/App/* ]]; then
            fail "$file:$num" "includes $inc; OpenGLES is named only in Main/App and Platform"
        elif [[ $layer == OpenGLES && $top == Game ]]; then
            fail "$file:$num" "OpenGLES includes the Game layer ($inc)"
        elif [[ $r -gt $own ]]; then
            fail "$file:$num" "includes $inc from a higher layer"
        fi
        if [[ $layer == Engine && $first_row == *" $sub "* && $top == Engine ]]; then
            isub=${inc#Engine/}; isub=${isub%%/*}
            [[ $first_row != *" $isub "* ]] && fail "$file:$num" "first row of Engine includes $inc"
        fi
    done < <(grep -n '#[[:space:]]*include' "$file")
done < <(git ls-files 'Code/Project/*.h' 'Code/Project/*.cpp' 'Code/Project/*.hpp' 'Platform/*.h' 'Platform/*.cpp')

[[ $status -eq 0 ]] && echo "Layer check: no include points up a layer."
exit $status
