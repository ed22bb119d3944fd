#!/usr/bin/env bash
# Runs a Windows program of this build that shows windows: under Wine, on an X display of its
# own, in a Wine prefix of its own whose Wine processes all see that display, with its windows
# left unmanaged (without a window manager on the display Wine would wait up to two seconds for
# one every time a window is hidden or destroyed).
#   bajo_wine.sh PREFIJO PROGRAMA [ARGUMENTOS...]
set -euo pipefail
WINEPREFIX=$(realpath -m "$1")
export WINEPREFIX
programa=$2
shift 2
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
        wineserver -w
    ) 9>"$WINEPREFIX.bloqueo"
fi
nombre=$(basename "$programa")
# One Wine session from the first process to the last, all within the display's life.
exec 9>"$WINEPREFIX.bloqueo"
flock 9
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$1\\X11 Driver" /v Managed /d N /f \
        >/dev/null 2>&1
    shift
    estado=0
    wine "$@" || estado=$?
    wineserver -k 2>/dev/null || true
    exit $estado' bajo_wine "$nombre" "$programa" "$@"
