#!/usr/bin/env bash
# Reads a generated manifest through the main window, as "Excel" does, with the real reader, and
# sets it against `manifiesto-cli leer` on the same workbook. Prints, per front end: the time to
# the first rows drawn and to the whole read in the window (medians), the ratio of the latter to
# the command line's wall time, the peak resident memory against the bytes of the rows' texts,
# and the close: from the window starting to close to the process's end. The window and the
# command line are run in turns, so that a change of the machine's speed falls on both alike.
#
#   bench/ventana/medir.sh [BUILD_DIR] [FILAS] [-- VECES]
#
# BUILD_DIR holds manifiesto-cli, bench/lector's generar_manifiesto and medir_proceso and
# bench/ventana's bench_ventana (default build/release); FILAS the manifest's size (default
# 1000000); VECES the runs of each (default 3). The Win32 window is measured as well when
# build/windows holds bench_ventana_win32.exe (under Wine, on a display of its own).
set -euo pipefail

RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$RAIZ/build/release
if [[ $# -gt 0 && $1 != -- && ! $1 =~ ^[0-9]+$ ]]; then
    BUILD=$1
    shift
fi
FILAS=1000000
if [[ $# -gt 0 && $1 != -- ]]; then
    FILAS=$1
    shift
fi
[[ $# -gt 0 ]] && shift
VECES=${1:-3}
CACHE=$RAIZ/bench/.cache
CLI=$BUILD/cli/manifiesto-cli
MEDIR=$BUILD/bench/lector/medir_proceso
VENTANA=$BUILD/bench/ventana/bench_ventana
WIN32=$RAIZ/build/windows/bench/ventana-win32/bench_ventana_win32.exe
mkdir -p "$CACHE"
LIBRO=$CACHE/manifiesto-$FILAS.xlsx
[[ -f $LIBRO ]] || "$BUILD/bench/lector/generar_manifiesto" "$LIBRO" "$FILAS"

mediana() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
razon() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
campo() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" <<<"$2"; }

# ventana NOMBRE COMMAND...: one read through a window; appends to NOMBRE_primeras, _lista (ms),
# _cierre (ms) and keeps the last rows, text bytes and the highest peak (KiB).
ventana() {
    local -n _primeras=$1_primeras _lista=$1_lista _cierre=$1_cierre _pico=$1_pico
    local -n _filas=$1_filas _texto=$1_texto
    shift
    local salida fin
    salida=$("$@" 2>/dev/null | tr -d '\r' | grep '^primeras')
    fin=$(date +%s.%N)
    _primeras+=("$(campo primeras "$salida")")
    _lista+=("$(campo lista "$salida")")
    _cierre+=("$(awk -v a="$(campo cierre "$salida")" -v b="$fin" 'BEGIN {printf "%.1f", (b - a) * 1000}')")
    _filas=$(campo filas "$salida")
    _texto=$(campo texto "$salida")
    local pico
    pico=$(campo pico "$salida")
    ((pico > _pico)) && _pico=$pico
    return 0
}
empezar() {
    local n
    for n in "$@"; do
        eval "${n}_primeras=() ${n}_lista=() ${n}_cierre=() ${n}_pico=0 ${n}_filas=0 ${n}_texto=0"
    done
}
m() { printf '%s\n' "$@" | mediana; }

informe() {
    local nombre=$1 titulo=$2
    local -n _primeras=${nombre}_primeras _lista=${nombre}_lista _cierre=${nombre}_cierre
    local -n _pico=${nombre}_pico _filas=${nombre}_filas _texto=${nombre}_texto
    local lista pico_mib texto_mib
    lista=$(m "${_lista[@]}")
    pico_mib=$(awk -v k="$_pico" 'BEGIN {printf "%.1f", k / 1024}')
    texto_mib=$(awk -v b="$_texto" 'BEGIN {printf "%.1f", b / 1048576}')
    echo "-- $titulo: $_filas guías, $texto_mib MiB de texto"
    printf '  primeras filas dibujadas  %9.1f ms\n' "$(m "${_primeras[@]}")"
    printf '  lectura completa en lista %9.1f ms   %s x leer (objetivo < 2)\n' "$lista" \
        "$(razon "$lista" "$cli_ms")"
    printf '  pico de memoria           %9s MiB  %s x texto (objetivo < 2)\n' "$pico_mib" \
        "$(razon "$_pico" "$(awk -v b="$_texto" 'BEGIN {print b / 1024}')")"
    printf '  cierre hasta salir        %9.1f ms\n' "$(m "${_cierre[@]}")"
}

echo "$FILAS filas: $LIBRO ($(du -h "$LIBRO" | cut -f1)); mediana de $VECES corridas;" \
    "$(nproc) núcleos; carga $(cut -d' ' -f1-3 /proc/loadavg)"
cli_pared=()
cli_pico=0
empezar qt w32
for ((i = 0; i < VECES; i++)); do
    read -r _ e k < <("$MEDIR" "$CLI" leer "$LIBRO" 2>&1 >/dev/null)
    cli_pared+=("$e")
    ((k > cli_pico)) && cli_pico=$k
    ventana qt env QT_QPA_PLATFORM=offscreen "$VENTANA" "$LIBRO"
    if [[ -f $WIN32 ]]; then
        ventana w32 "$RAIZ/tests/app-win32/bajo_wine.sh" "$RAIZ/build/windows/wine-ventanas" \
            "$WIN32" "$(winepath -w "$LIBRO" 2>/dev/null)"
    fi
done
cli_ms=$(printf '%s\n' "${cli_pared[@]}" | mediana | awk '{printf "%.1f", $1 * 1000}')
printf -- '-- manifiesto-cli leer: %.1f ms, pico %.1f MiB\n' "$cli_ms" \
    "$(awk -v k="$cli_pico" 'BEGIN {print k / 1024}')"
informe qt "ventana Qt (offscreen)"
[[ -f $WIN32 ]] && informe w32 "ventana Win32 (Wine)"
exit 0
