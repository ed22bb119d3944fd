#!/usr/bin/env bash
# probar_instalador.sh CONSTRUCCION MUESTRA con-ventana|sin-ventana
# Makes the installer and the zip of the Windows build CONSTRUCCION, installs the program
# silently into the build's Wine prefix, checks what Windows would show of it (the files, the
# entry of "Add or remove programs"), runs the installed manifiesto-cli.exe on MUESTRA and
# uninstalls it again. With the window, also its program and its Start-menu entry.
set -euo pipefail
construccion=$(realpath "$1")
muestra=$(realpath "$2")
ventana=${3:-sin-ventana}
wine="$construccion/wine.sh"
cd "$construccion"

falla() { echo "FALLA: $*" >&2; exit 1; }

cpack -G "NSIS;ZIP" >cpack.log 2>&1 || { cat cpack.log; falla "cpack"; }
instalador=$(ls manifiesto-*-windows-x64.exe)
archivo_zip=$(ls manifiesto-*-windows-x64.zip)

# The zip holds the programs in one folder.
contenido=$(unzip -l "$archivo_zip")
grep -q '/manifiesto-cli.exe$' <<<"$contenido" || falla "el zip no tiene manifiesto-cli.exe"

"$wine" "$instalador" /S || falla "el instalador terminó con $?"
destino="C:\\Program Files\\manifiesto"
carpeta="$construccion/wine/drive_c/Program Files/manifiesto"
[ -f "$carpeta/manifiesto-cli.exe" ] || falla "no se instaló manifiesto-cli.exe en $destino"
[ -f "$carpeta/desinstalar.exe" ] || falla "no se instaló el desinstalador"
clave='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\manifiesto'
"$wine" reg query "$clave" /v UninstallString >/dev/null 2>&1 ||
    falla "no figura en Agregar o quitar programas ($clave)"
if [ "$ventana" = con-ventana ]; then
    [ -f "$carpeta/manifiesto.exe" ] || falla "no se instaló manifiesto.exe"
    accesos=$(find "$construccion/wine/drive_c" -ipath '*start menu*' -iname 'manifiesto.lnk')
    [ -n "$accesos" ] || falla "falta manifiesto en el menú Inicio"
    grep -q '/manifiesto.exe$' <<<"$contenido" || falla "el zip no tiene manifiesto.exe"
fi

# The installed program reads the sample as the build's own does.
instalado=$("$wine" "$destino\\manifiesto-cli.exe" leer "Z:$muestra") ||
    falla "el manifiesto-cli.exe instalado terminó con $?"
propio=$("$wine" "$construccion/cli/manifiesto-cli.exe" leer "Z:$muestra")
[ -n "$instalado" ] && [ "$instalado" = "$propio" ] || falla "el programa instalado lee otra cosa"

# The uninstaller runs from a copy of itself in the temporary folder and returns at once:
# wait for the copy to finish its work.
"$wine" "$destino\\desinstalar.exe" /S || falla "el desinstalador terminó con $?"
registrado() { "$wine" reg query "$clave" >/dev/null 2>&1; }
for _ in $(seq 60); do
    if [ ! -f "$carpeta/manifiesto-cli.exe" ] && ! registrado; then
        break
    fi
    sleep 1
done
[ ! -f "$carpeta/manifiesto-cli.exe" ] || falla "la desinstalación dejó manifiesto-cli.exe"
! registrado || falla "la desinstalación dejó la entrada de Agregar o quitar programas"
rm -rf "$carpeta"
echo "Instalador: $(basename "$instalador") ($(stat -c %s "$instalador") bytes) se instala, funciona y se desinstala"
