#include "export/corrida_exportacion.h"

#include <array>
#include <optional>

#include "base/texto.h"
#include "export/lineas_exportacion.h"
#include "export/numero_exportacion.h"

namespace manifiesto {
namespace {

constexpr int kBultos = 4;
constexpr int kKilos = 5;
constexpr int kSubItems = 8;

std::string MensajeSinDirectorio(const EntornoExportacion& entorno) {
    std::string mensaje =
        "No se ha definido Directorio de Importacion\n"
        " Ayudar: HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN, valor IMPORTAR";
    if (!entorno.almacenRegistro.empty())
        mensaje += " (guardado en " + entorno.almacenRegistro + ")";
    return mensaje;
}

std::string MensajeFilaIncompleta(const ListaGuias& lista, int fila) {
    return "La guia \"" + Recortar(lista.Titulo(fila)) + "\" (fila " + std::to_string(fila + 1) +
           " de la lista) esta incompleta: desmarquela o vuelva a leer el libro con \"Excel\".";
}

struct NumeroInvalido {
    std::string guia;
    std::string campo;
    std::string texto;
};

std::string MensajeNumerosInvalidos(const std::vector<NumeroInvalido>& invalidos) {
    std::string mensaje = "Estas guias tienen Bultos o Kilos que no son un numero:";
    for (const auto& invalido : invalidos)
        mensaje += "\n" + invalido.guia + ": " + invalido.campo + " \"" + invalido.texto + "\"";
    mensaje += "\nCorrijalas o desmarquelas y vuelva a procesar.";
    return mensaje;
}

Direccion DireccionDe(const VentanaExportacion& ventana) {
    return ventana.IndiceTipo() == 0 ? Direccion::Ingreso : Direccion::Salida;
}

// Steps from the empty-list check to the saving; the buttons are already disabled.
bool ConstruirYGuardar(VentanaExportacion& ventana, const EntornoExportacion& entorno,
                       const std::string& directorio, const ConfiguracionRegional& regional,
                       const FechaVuelo& fecha) {
    const ListaGuias& lista = ventana.Lista();
    if (lista.Cantidad() == 0) {
        ventana.MensajeError("No hay guias ingresadas");
        return false;
    }
    const std::string textoFecha = TextoFechaArchivo(fecha);
    const PaginaCodigosAnsi& ansi = entorno.ansi;
    const std::string vuelo = ventana.TextoVuelo();
    std::string cabecera = InicioArchivo(ansi);
    AgregarLineaManifiesto(cabecera, vuelo, DireccionDe(ventana), ventana.TextoLugar(), textoFecha);
    TerminarLinea(cabecera, InicioArchivo(ansi).size(), ansi);
    ventana.PosicionBarra(1);

    try {
        // The lines go to temporary files as they are built; the earlier files are replaced only
        // once every ticked row has been built.
        GuardadoImportacion guardado(directorio, {"Manifest.txt", "BL.txt", "BLLine.txt"},
                                     entorno.operaciones);
        guardado.Bytes(0) = std::move(cabecera);
        guardado.Bytes(1) = InicioArchivo(ansi);
        guardado.Bytes(2) = InicioArchivo(ansi);
        std::string& guias = guardado.Bytes(1);
        std::string& mercaderias = guardado.Bytes(2);

        const int filas = lista.Cantidad();
        long long marcadas = 0;
        for (int fila = 0; fila < filas; ++fila)
            if (lista.Marcada(fila))
                ++marcadas;

        std::vector<NumeroInvalido> invalidos;
        GuiaExportada guia;
        long long hechas = 0;
        for (int fila = 0; fila < filas; ++fila) {
            if (!lista.Marcada(fila))
                continue;
            ++hechas;
            ventana.PosicionBarra(static_cast<int>(hechas * 100 / marcadas));
            if (lista.CantidadSubItems(fila) < kSubItems) {
                ventana.MensajeError(MensajeFilaIncompleta(lista, fila));
                return false;
            }
            lista.CopiarTextos(fila, guia.numero, guia.subItems);
            const auto bultos = LeerNumero(guia.subItems[kBultos], regional.separadorDecimal);
            const auto kilos = LeerNumero(guia.subItems[kKilos], regional.separadorDecimal);
            if (!bultos)
                invalidos.push_back({Recortar(guia.numero), "Bultos", guia.subItems[kBultos]});
            if (!kilos)
                invalidos.push_back({Recortar(guia.numero), "Kilos", guia.subItems[kKilos]});
            if (!invalidos.empty())
                continue;
            std::size_t inicio = guias.size();
            AgregarLineaGuia(guias, vuelo, DireccionDe(ventana), guia);
            TerminarLinea(guias, inicio, ansi);
            guardado.Avanzar(1);
            inicio = mercaderias.size();
            AgregarLineaMercaderia(mercaderias, vuelo, guia, *bultos, *kilos);
            TerminarLinea(mercaderias, inicio, ansi);
            guardado.Avanzar(2);
        }
        if (!invalidos.empty()) {
            ventana.MensajeError(MensajeNumerosInvalidos(invalidos));
            return false;
        }
        guardado.Confirmar();
    } catch (const ErrorGuardado& error) {
        ventana.MensajeError(
            "Se genero un error al intentar salvar los archivo, es necesario volver a procesar.\n" +
            std::string(error.what()));
        return false;
    }
    return true;
}

}  // namespace

bool EjecutarExportacion(VentanaExportacion& ventana, const EntornoExportacion& entorno) {
    if (ventana.TextoVuelo().empty()) {
        ventana.MensajeError("Es necesario ingresar el numero del vuelo");
        ventana.EnfocarVuelo();
        return false;
    }
    const std::string directorio = entorno.directorioImportacion();
    if (directorio.empty()) {
        ventana.MensajeError(MensajeSinDirectorio(entorno));
        return false;
    }
    const ConfiguracionRegional regional = entorno.regional();
    const auto fecha = ConvertirFecha(ventana.TextoFecha(), regional, entorno.anioActual());
    if (!fecha) {
        ventana.MensajeError("Formato de fecha incorrecta");
        ventana.EnfocarFecha();
        return false;
    }
    if (ventana.TextoLugar().empty()) {
        ventana.MensajeError("Es necesario ingresar el lugar del vuelo");
        ventana.EnfocarLugar();
        return false;
    }

    ventana.HabilitarProcesar(false);
    ventana.HabilitarExcel(false);
    bool escrito = false;
    try {
        escrito = ConstruirYGuardar(ventana, entorno, directorio, regional, *fecha);
    } catch (...) {
        ventana.HabilitarProcesar(true);
        ventana.HabilitarExcel(true);
        throw;
    }
    ventana.HabilitarProcesar(true);
    ventana.HabilitarExcel(true);
    return escrito;
}

}  // namespace manifiesto
