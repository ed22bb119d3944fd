#!/usr/bin/env bash
# Times `manifiesto-cli leer` on a 100,000-row manifest against the readers people reach for
# and against the floor (only inflating the sheet and shared-strings parts).
#
#   bench/lector/medir.sh [BUILD_DIR] [FILAS] [VECES]
#
# BUILD_DIR holds manifiesto-cli and generar_manifiesto (default build/release). Installs what
# it needs: Debian's xlsx2csv and python3-openpyxl, the npm package xlsx into bench/.cache/.
# To add a reader, add a line to LECTORES: "name|command" with {} for the workbook.
set -euo pipefail

RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$RAIZ/build/release}
FILAS=${2:-100000}
VECES=${3:-5}
CACHE=$RAIZ/bench/.cache
mkdir -p "$CACHE"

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

LIBRO=$CACHE/manifiesto-$FILAS.xlsx
[[ -f $LIBRO ]] || "$BUILD/bench/lector/generar_manifiesto" "$LIBRO" "$FILAS"
# The same manifest as a legacy .xls, written by gnumeric. The format holds 65,536 rows at most:
# the rest is cut off, so that run reads fewer rows than the others.
LIBRO_XLS=$CACHE/manifiesto-$FILAS.xls
[[ -f $LIBRO_XLS ]] ||
    ssconvert --export-type=Gnumeric_Excel:excel_biff8 "$LIBRO" "$LIBRO_XLS" >/dev/null 2>&1
HOJA=$(unzip -Z1 "$LIBRO" | grep -i '^xl/worksheets/sheet1.xml$')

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

LECTORES=(
    "piso (unzip -p hoja + cadenas)|unzip -p {} $HOJA xl/sharedStrings.xml"
    "manifiesto-cli leer|$BUILD/cli/manifiesto-cli leer {}"
    "manifiesto-cli .xls 65536 filas|$BUILD/cli/manifiesto-cli leer $LIBRO_XLS"
    "xlsx2csv|xlsx2csv -s 1 {}"
    "openpyxl read-only|/usr/bin/python3 $CACHE/openpyxl_leer.py {}"
    "SheetJS (xlsx)|node $CACHE/sheetjs_leer.js $CACHE/node {}"
)

mediana() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "Libro: $LIBRO ($FILAS filas, $(du -h "$LIBRO" | cut -f1)), $VECES corridas por lector"
printf '%-32s %10s %8s %12s\n' "lector" "mediana s" "x piso" "pico MiB"
piso=""
for lector in "${LECTORES[@]}"; do
    nombre=${lector%%|*}
    comando=${lector#*|}
    comando=${comando//\{\}/$LIBRO}
    tiempos=()
    pico=0
    for ((i = 0; i < VECES; i++)); do
        salida=$( { /usr/bin/time -f '%e %M' bash -c "$comando >/dev/null 2>&1"; } 2>&1 | tail -1)
        tiempos+=("${salida% *}")
        kib=${salida#* }
        ((kib > pico)) && pico=$kib
    done
    med=$(printf '%s\n' "${tiempos[@]}" | mediana)
    [[ -z $piso ]] && piso=$med
    razon=$(awk -v a="$med" -v b="$piso" 'BEGIN {printf "%.1f", (b > 0) ? a / b : 0}')
    printf '%-32s %10s %8s %12.1f\n' "$nombre" "$med" "$razon" "$(awk -v k="$pico" 'BEGIN {print k / 1024}')"
done
