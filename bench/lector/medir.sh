#!/usr/bin/env bash
# Measures `manifiesto-cli leer` on generated manifests of several sizes against the floor, zlib's
# raw inflate of the same sheet and shared-strings parts (piso_inflate), and against the readers
# people reach for. Prints, per reader: the median CPU time (user + system, which other load on
# the machine disturbs far less than elapsed time), the ratio to the floor's, the median elapsed
# time and the peak resident memory; then `leer` on one core against two, and the legacy .xls
# against the .xlsx of the same 65,536 rows. The floor and `leer` (on two cores and on one) are
# run in turns, as are the .xlsx and the .xls.
#
#   bench/lector/medir.sh [BUILD_DIR] [FILAS...] [-- VECES]
#
# BUILD_DIR holds manifiesto-cli and, from bench/lector, generar_manifiesto, piso_inflate and
# medir_proceso (default build/release);
# FILAS the manifest sizes (default 10000 100000 1000000); VECES the runs per reader (default 5).
# With SOLO_PISO=1 in the environment only the floor and `leer` are run: no peers, no .xls.
# Workbooks are generated once into bench/.cache/ (the million-row one takes libxlsxwriter some
# 30 s and 1.2 GB). The peers (Debian's xlsx2csv and python3-openpyxl, the npm package xlsx) are
# installed when missing and run on the 100,000-row manifest only.
set -euo pipefail

RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$RAIZ/build/release
if [[ $# -gt 0 && $1 != -- && ! $1 =~ ^[0-9]+$ ]]; then
    BUILD=$1
    shift
fi
TAMANOS=()
while [[ $# -gt 0 && $1 != -- ]]; do
    TAMANOS+=("$1")
    shift
done
[[ $# -gt 0 ]] && shift
VECES=${1:-5}
((${#TAMANOS[@]})) || TAMANOS=(10000 100000 1000000)
CACHE=$RAIZ/bench/.cache
CLI=$BUILD/cli/manifiesto-cli
PISO=$BUILD/bench/lector/piso_inflate
mkdir -p "$CACHE"

SOLO_PISO=${SOLO_PISO:-0}
if ((!SOLO_PISO)); then
    paquetes=()
    command -v xlsx2csv >/dev/null || paquetes+=(xlsx2csv)
    /usr/bin/python3 -c 'import openpyxl' 2>/dev/null || paquetes+=(python3-openpyxl)
    command -v ssconvert >/dev/null || paquetes+=(gnumeric)
    if ((${#paquetes[@]})); then
        apt-get install -y -qq --no-install-recommends "${paquetes[@]}" >/dev/null
    fi
    if [[ ! -d $CACHE/node/node_modules/xlsx ]]; then
        mkdir -p "$CACHE/node"
        npm install --prefix "$CACHE/node" --silent --no-audit --no-fund xlsx >/dev/null
    fi
fi

cat >"$CACHE/openpyxl_leer.py" <<'PY'
import sys
from openpyxl import load_workbook
libro = load_workbook(sys.argv[1], read_only=True, data_only=True)
hoja = libro.worksheets[0]
n = 0
for fila in hoja.iter_rows(min_row=5, max_col=15, values_only=True):
    n += sum(1 for v in fila if v is not None)
print(n)
PY
cat >"$CACHE/sheetjs_leer.js" <<'JS'
const XLSX = require(process.argv[2] + "/node_modules/xlsx");
const libro = XLSX.readFile(process.argv[3]);
const hoja = libro.Sheets[libro.SheetNames[0]];
let n = 0;
for (const ref in hoja) if (ref[0] !== "!") n++;
console.log(n);
JS

# The manifest of FILAS waybill rows below the four title rows.
libro() {
    local ruta=$CACHE/manifiesto-$1.xlsx
    [[ -f $ruta ]] || "$BUILD/bench/lector/generar_manifiesto" "$ruta" "$1"
    echo "$ruta"
}

mediana() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# The machine's speed has been seen to change by half from one minute to the next: what is
# compared is taken in turns, run by run, so that such a change falls on all alike.
MEDIR=$BUILD/bench/lector/medir_proceso
# tomar NOMBRE COMMAND...: runs it once; appends its CPU and elapsed seconds to NOMBRE_cpu and
# NOMBRE_pared and keeps the highest peak (KiB) in NOMBRE_pico.
tomar() {
    local -n _cpu=$1_cpu _pared=$1_pared _pico=$1_pico
    shift
    local c e m
    read -r c e m < <("$MEDIR" "$@" 2>&1 >/dev/null)
    _cpu+=("$c")
    _pared+=("$e")
    ((m > _pico)) && _pico=$m
    return 0
}
# empezar NOMBRE...: no runs yet.
empezar() {
    local n
    for n in "$@"; do
        eval "${n}_cpu=() ${n}_pared=() ${n}_pico=0"
    done
}
# resumir NOMBRE: sets cpu and pared (medians, s) and pico (MiB) from its runs.
resumir() {
    local -n _cpu=$1_cpu _pared=$1_pared _pico=$1_pico
    cpu=$(printf '%s\n' "${_cpu[@]}" | mediana | awk '{printf "%.3f", $1}')
    pared=$(printf '%s\n' "${_pared[@]}" | mediana | awk '{printf "%.3f", $1}')
    pico=$(awk -v k="$_pico" 'BEGIN {printf "%.1f", k / 1024}')
}
# medir COMMAND...: runs it VECES times on its own (the peers, far slower).
medir() {
    empezar solo
    for ((i = 0; i < VECES; i++)); do
        tomar solo "$@"
    done
    resumir solo
}

fila() { printf '%-34s %9s %8s %9s %10s\n' "$@"; }
razon() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }

echo "CPU: user + system, mediana de $VECES corridas; $(nproc) núcleos; carga $(cut -d' ' -f1-3 /proc/loadavg)"
for filas in "${TAMANOS[@]}"; do
    LIBRO=$(libro "$filas")
    echo
    echo "== $filas filas: $LIBRO ($(du -h "$LIBRO" | cut -f1))"
    fila "lector" "CPU s" "x piso" "pared s" "pico MiB"
    empezar piso dos uno
    for ((i = 0; i < VECES; i++)); do
        tomar piso "$PISO" "$LIBRO"
        tomar dos "$CLI" leer "$LIBRO"
        tomar uno taskset -c 0 "$CLI" leer "$LIBRO"
    done
    resumir piso
    piso=$cpu
    fila "piso (inflate de hoja y cadenas)" "$cpu" "1.00" "$pared" "$pico"
    resumir dos
    fila "manifiesto-cli leer" "$cpu" "$(razon "$cpu" "$piso")" "$pared" "$pico"
    resumir uno
    fila "manifiesto-cli leer, 1 núcleo" "$cpu" "$(razon "$cpu" "$piso")" "$pared" "$pico"
    if ((filas == 100000 && !SOLO_PISO)); then
        medir xlsx2csv -s 1 "$LIBRO"
        fila "xlsx2csv" "$cpu" "$(razon "$cpu" "$piso")" "$pared" "$pico"
        medir /usr/bin/python3 "$CACHE/openpyxl_leer.py" "$LIBRO"
        fila "openpyxl read-only" "$cpu" "$(razon "$cpu" "$piso")" "$pared" "$pico"
        medir node "$CACHE/sheetjs_leer.js" "$CACHE/node" "$LIBRO"
        fila "SheetJS (xlsx)" "$cpu" "$(razon "$cpu" "$piso")" "$pared" "$pico"
    fi
done

((SOLO_PISO)) && exit 0

# The legacy format holds 65,536 rows: the four title rows and 65,532 waybills, written once as
# .xlsx by libxlsxwriter and converted by gnumeric.
XLSX=$(libro 65532)
XLS=$CACHE/manifiesto-65532.xls
[[ -f $XLS ]] || ssconvert --export-type=Gnumeric_Excel:excel_biff8 "$XLSX" "$XLS" >/dev/null 2>&1
echo
echo "== 65.536 filas, .xls ($(du -h "$XLS" | cut -f1)) frente a .xlsx ($(du -h "$XLSX" | cut -f1))"
fila "lector" "CPU s" "x .xlsx" "pared s" "pico MiB"
empezar nuevo viejo
for ((i = 0; i < VECES; i++)); do
    tomar nuevo "$CLI" leer "$XLSX"
    tomar viejo "$CLI" leer "$XLS"
done
resumir nuevo
xlsx=$cpu
fila "manifiesto-cli leer .xlsx" "$cpu" "1.00" "$pared" "$pico"
resumir viejo
fila "manifiesto-cli leer .xls" "$cpu" "$(razon "$cpu" "$xlsx")" "$pared" "$pico"
