#!/usr/bin/env bash
# Measures the settings file on an export of a whole user hive: `manifiesto-cli exportar` of the
# sample manifest, with the import directory looked up in a generated registry.reg of CLAVES keys
# (400,000 by default, some 50 MB), once finding IMPORTAR there (a lookup) and once seeding it
# from a DOMIRA.INI (a lookup and two changes). Prints CPU time (user + system), elapsed time and
# peak resident memory of each, from GNU time.
#
#   bench/registro/medir.sh [BUILD_DIR] [CLAVES]
#
# BUILD_DIR holds cli/manifiesto-cli (default build/release). The files go to a temporary folder,
# removed at the end.
set -euo pipefail

RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$RAIZ/build/release}
CLAVES=${2:-400000}
CLI=$BUILD/cli/manifiesto-cli
[[ -x $CLI ]] || { echo "falta $CLI" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "falta /usr/bin/time (paquete time)" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$TMP/xdg/Talvenor" "$TMP/importar" "$TMP/inicio"
printf '[VAN]\r\nIMPORTAR=%s\r\n' "$TMP/importar" >"$TMP/inicio/DOMIRA.INI"

# The keys of a hive, CR LF as the registry editor writes them; the program's key at the end.
awk -v n="$CLAVES" 'BEGIN {
    printf "Windows Registry Editor Version 5.00\r\n\r\n"
    for (i = 0; i < n; i++) {
        printf "[HKEY_CURRENT_USER\\Software\\Proveedor%06d\\Programa\\Opciones]\r\n", i
        printf "\"Valor\"=\"texto de relleno %06d para una clave cualquiera\"\r\n\r\n", i
    }
}' >"$TMP/sin-valor.reg"
cp "$TMP/sin-valor.reg" "$TMP/con-valor.reg"
printf '[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\r\n"IMPORTAR"="%s"\r\n\r\n' \
    "$TMP/importar" >>"$TMP/con-valor.reg"
echo "registry.reg: $(stat -c %s "$TMP/con-valor.reg") bytes, $CLAVES claves"

medir() {
    local que=$1 archivo=$2
    cp "$archivo" "$TMP/xdg/Talvenor/registry.reg"
    (cd "$TMP/inicio" && XDG_CONFIG_HOME=$TMP/xdg /usr/bin/time -o "$TMP/tiempo" \
        -f '%U %S %e %M' "$CLI" exportar "$RAIZ/samples/manifiesto-ejemplo.xlsx" \
        --vuelo XX1234 --fecha 2024-01-15 >/dev/null)
    read -r usuario sistema reloj memoria <"$TMP/tiempo"
    printf '%-28s CPU %6.2f s   reloj %6.2f s   memoria máxima %7d KiB\n' "$que" \
        "$(awk -v u="$usuario" -v s="$sistema" 'BEGIN { print u + s }')" "$reloj" "$memoria"
}
medir "consulta (IMPORTAR está)" "$TMP/con-valor.reg"
medir "siembra (clave y valor)" "$TMP/sin-valor.reg"
