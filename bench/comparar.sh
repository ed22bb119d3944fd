#!/usr/bin/env bash
# Compares builds of the same program run in turns, run by run, so that a change in the
# machine's speed falls on all alike: what a code path buys is the difference between a build
# with it and one without. Prints, per build, the median CPU time (user + system) and the
# quartiles around it, which tell how noisy the run was.
#
#   bench/comparar.sh leer FILAS VECES BUILD...         manifiesto-cli leer on the generated
#                                                       manifest of FILAS rows (bench/.cache)
#   bench/comparar.sh exportar FILAS VECES BUILD...     banco_exportacion FILAS 5, its median
#                                                       CPU of building and saving the files
#
# Each BUILD is a build directory (cli/manifiesto-cli, bench/exportacion/banco_exportacion);
# the first also gives bench/lector/generar_manifiesto and medir_proceso.
set -euo pipefail

RAIZ=$(cd "$(dirname "$0")/.." && pwd)
MODO=$1
FILAS=$2
VECES=$3
shift 3
BUILDS=("$@")
PRIMERO=${BUILDS[0]}
MEDIR=$PRIMERO/bench/lector/medir_proceso
CACHE=$RAIZ/bench/.cache
mkdir -p "$CACHE"

# One figure, in seconds, for one run of the build in $1.
correr() {
    case $MODO in
        leer)
            "$MEDIR" "$1/cli/manifiesto-cli" leer "$LIBRO" 2>&1 >/dev/null | cut -d' ' -f1
            ;;
        exportar)
            "$1/bench/exportacion/banco_exportacion" "$FILAS" 5 |
                awk '/^construir y guardar:/ {print $4 / 1000; exit}'
            ;;
        *)
            echo "modo desconocido: $MODO" >&2
            exit 2
            ;;
    esac
}

if [[ $MODO == leer ]]; then
    LIBRO=$CACHE/manifiesto-$FILAS.xlsx
    [[ -f $LIBRO ]] || "$PRIMERO/bench/lector/generar_manifiesto" "$LIBRO" "$FILAS"
fi

declare -A tiempos
for ((i = 0; i < VECES; i++)); do
    for b in "${BUILDS[@]}"; do
        tiempos[$b]+="$(correr "$b") "
    done
done

# The median and the quartiles of the figures given one a line.
cuartiles() {
    sort -g | awk '{v[NR] = $1}
        function q(p,  x, i) { x = 1 + (NR - 1) * p; i = int(x); return v[i] + (x - i) * (v[i + 1] - v[i]) }
        END {printf "%.6f %.6f %.6f\n", q(0.5), q(0.25), q(0.75)}'
}

echo "$MODO, $FILAS filas, $VECES corridas en turnos; $(nproc) núcleos; carga $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-30s %10s %10s %10s %8s\n' "build" "CPU s" "p25" "p75" "x 1.o"
base=
for b in "${BUILDS[@]}"; do
    read -r m q1 q3 < <(tr ' ' '\n' <<<"${tiempos[$b]}" | grep . | cuartiles)
    [[ -n $base ]] || base=$m
    printf '%-30s %10s %10s %10s %8s\n' "$b" "$m" "$q1" "$q3" \
        "$(awk -v a="$m" -v b="$base" 'BEGIN {printf "%.3f", a / b}')"
done
