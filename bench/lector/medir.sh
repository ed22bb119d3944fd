#!/usr/bin/env bash
# Measures `manifiesto-cli leer` on generated manifests of several sizes against the floor, zlib's
# raw inflate of the same sheet and shared-strings parts (piso_inflate), and against the readers
# people reach for. Prints, per reader: the median CPU time (user + system, which other load on
# the machine disturbs far less than elapsed time), the ratio to the floor's, the median elapsed
# time and the peak resident memory; then `leer` on one core against two; then `leer` on the same
# manifest in each format it reads, beside the .xlsx (at 100,000 waybills, or at the format's row
# limit beside an .xlsx of as many rows). The floor and `leer` (on two cores and on one) are run
# in turns, as are the formats of one table.
#
#   bench/lector/medir.sh [BUILD_DIR] [FILAS...] [-- VECES]
#
# BUILD_DIR holds manifiesto-cli and, from bench/lector, generar_manifiesto, piso_inflate and
# medir_proceso (default build/release);
# FILAS the manifest sizes (default 10000 100000 1000000); VECES the runs per reader (default 5).
# With SOLO_PISO=1 in the environment only the floor and `leer` are run: no peers, no other
# formats.
# Workbooks are generated once into bench/.cache/ (the million-row one takes libxlsxwriter some
# 30 s and 1.2 GB). The peers (Debian's xlsx2csv and python3-openpyxl, the npm package xlsx) are
# installed when missing and run on the 100,000-row manifest only. The other formats are written
# once into bench/.cache/ too, from the .xlsx, by SheetJS through tests/escritores/escribir_libro.js
# (its node_modules installed when missing), by gnumeric's ssconvert and by officecrypto-tool.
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

# Each reader on the same manifest: the formats that hold 100,000 waybill rows at that size, each
# beside the .xlsx libxlsxwriter wrote and SheetJS (tests/escritores/escribir_libro.js) converted
# from; the .xls at its limit of 65,536 rows (BIFF8, from gnumeric and from SheetJS) and BIFF5
# and Excel 2.x-4.0 at theirs of 16,384, each beside the .xlsx of as many rows. The encrypted
# .xlsx is that same .xlsx as officecrypto-tool encrypts it (agile), once with the password a
# spreadsheet opens without asking and once with another, given with --clave.
ESCRITORES=$RAIZ/tests/escritores
[[ -d $ESCRITORES/node_modules/xlsx ]] ||
    npm ci --prefix "$ESCRITORES" --silent --no-audit --no-fund >/dev/null
cat >"$CACHE/cifrar.js" <<'JS'
const fs = require("fs");
const oc = require(process.argv[2] + "/node_modules/officecrypto-tool");
// Some versions return the bytes, others a promise of them.
Promise.resolve(oc.encrypt(fs.readFileSync(process.argv[3]), { password: process.argv[4] }))
    .then((b) => fs.writeFileSync(process.argv[5], b));
JS
CLAVE=manifiesto-2026

# hecho SALIDA COMMAND...: runs the writer unless SALIDA is there; it writes SALIDA.tmp, renamed
# once complete, so that an interrupted conversion is not taken for a workbook.
hecho() {
    local salida=$1
    shift
    [[ -f $salida ]] && return 0
    "$@" || { echo "no se pudo escribir $salida" >&2; exit 1; }
    mv "$salida.tmp" "$salida"
}
# sheetjs FORMATO ORIGEN SALIDA. Holding 100,000 rows of cell objects takes SheetJS past node's
# default heap.
sheetjs() {
    hecho "$3" node --max-old-space-size=6144 "$ESCRITORES/escribir_libro.js" "$1" "$3.tmp" \
        --desde "$2"
}

# The readers of one table, taken in turns: NOMBRES[k] the label, ESCRITOR[k] who wrote the file,
# ARCHIVO[k] the file, CLAVES[k] the password for --clave (empty for none). The first is the .xlsx.
NOMBRES=() ESCRITOR=() ARCHIVO=() CLAVES=()
lector() {
    NOMBRES+=("$1")
    ESCRITOR+=("$2")
    ARCHIVO+=("$3")
    CLAVES+=("${4:-}")
}
# leer K: `leer` on the reader's file, with its password if it has one.
leer() {
    local k=$1
    shift
    if [[ -n ${CLAVES[k]} ]]; then
        "$@" "$CLI" leer "${ARCHIVO[k]}" --clave "${CLAVES[k]}"
    else
        "$@" "$CLI" leer "${ARCHIVO[k]}"
    fi
}
filaf() { printf '%-26s %-13s %7s %5s %4s %8s %7s %8s %8s %7s\n' "$@"; }
# tabla: measures the readers given with `lector`, in turns, and prints, beside each, the waybills
# it read, whether they are the .xlsx's to the byte, its file's size, its figures and their
# ratios to the .xlsx's.
tabla() {
    local n=${#NOMBRES[@]} k i cpu0 pico0 guias igual
    for ((k = 0; k < n; k++)); do
        leer "$k" >"$CACHE/salida-$k.txt"
        empezar "f$k"
    done
    for ((i = 0; i < VECES; i++)); do
        for ((k = 0; k < n; k++)); do
            leer "$k" tomar "f$k"
        done
    done
    filaf "lector" "escrito por" "guías" "igual" "MiB" "CPU s" "x .xlsx" "pared s" "pico MiB" "x .xlsx"
    for ((k = 0; k < n; k++)); do
        resumir "f$k"
        ((k == 0)) && cpu0=$cpu pico0=$pico
        guias=$(wc -l <"$CACHE/salida-$k.txt")
        igual=no
        cmp -s "$CACHE/salida-0.txt" "$CACHE/salida-$k.txt" && igual=sí
        filaf "${NOMBRES[k]}" "${ESCRITOR[k]}" "$guias" "$igual" \
            "$(du -m "${ARCHIVO[k]}" | cut -f1)" "$cpu" "$(razon "$cpu" "$cpu0")" "$pared" \
            "$pico" "$(razon "$pico" "$pico0")"
    done
    NOMBRES=() ESCRITOR=() ARCHIVO=() CLAVES=()
}

XLSX=$(libro 100000)
B=$CACHE/manifiesto-100000
for f in xlsb ods fods xlml html csv sylk dif; do
    sheetjs "$f" "$XLSX" "$B.$f"
done
hecho "$B-velvet.xlsx" node "$CACHE/cifrar.js" "$ESCRITORES" "$XLSX" VelvetSweatshop \
    "$B-velvet.xlsx.tmp"
hecho "$B-clave.xlsx" node "$CACHE/cifrar.js" "$ESCRITORES" "$XLSX" "$CLAVE" "$B-clave.xlsx.tmp"
echo
echo "== Cada lector, 100.000 filas de guías (las que entran; .xls y BIFF2-5 a su límite)"
lector ".xlsx" libxlsxwriter "$XLSX"
lector ".xlsb" SheetJS "$B.xlsb"
lector ".ods" SheetJS "$B.ods"
lector ".fods" SheetJS "$B.fods"
lector "XML Spreadsheet 2003" SheetJS "$B.xlml"
lector "HTML" SheetJS "$B.html"
lector ".csv" SheetJS "$B.csv"
lector "SYLK" SheetJS "$B.sylk"
lector "DIF" SheetJS "$B.dif"
lector ".xlsx cifrado, sin pedir" officecrypto "$B-velvet.xlsx"
lector ".xlsx cifrado, --clave" officecrypto "$B-clave.xlsx" "$CLAVE"
tabla

# The legacy format holds 65,536 rows: the four title rows and 65,532 waybills.
XLSX=$(libro 65532)
B=$CACHE/manifiesto-65532
hecho "$B.xls" ssconvert --export-type=Gnumeric_Excel:excel_biff8 "$XLSX" "$B.xls.tmp" \
    >/dev/null 2>&1
sheetjs biff8 "$XLSX" "$B-sheetjs.xls"
echo
echo "== 65.536 filas, el límite de .xls (BIFF8)"
lector ".xlsx" libxlsxwriter "$XLSX"
lector ".xls BIFF8" gnumeric "$B.xls"
lector ".xls BIFF8" SheetJS "$B-sheetjs.xls"
tabla

# Excel 5.0/95 and Excel 2.x-4.0 hold 16,384 rows.
XLSX=$(libro 16380)
B=$CACHE/manifiesto-16380
for f in biff5 biff4 biff3 biff2; do
    sheetjs "$f" "$XLSX" "$B.$f.xls"
done
echo
echo "== 16.384 filas, el límite de BIFF5 y BIFF2-4"
lector ".xlsx" libxlsxwriter "$XLSX"
lector ".xls BIFF5" SheetJS "$B.biff5.xls"
lector ".xls BIFF4" SheetJS "$B.biff4.xls"
lector ".xls BIFF3" SheetJS "$B.biff3.xls"
lector ".xls BIFF2" SheetJS "$B.biff2.xls"
tabla
