#include "export/corrida_exportacion.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "base/texto.h"
#include "export/lineas_exportacion.h"
#include "export/numero_exportacion.h"
#include "export/salida_en_bloques.h"

namespace manifiesto {
namespace {

constexpr int kBultos = 4;
constexpr int kKilos = 5;
constexpr std::pair<std::string_view, int> kCamposNumericos[] = {{"Bultos", kBultos},
                                                                 {"Kilos", kKilos}};

std::string DondeSeDefine(const EntornoExportacion& entorno) {
    std::string texto =
        " Ayudar: HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN, valor IMPORTAR";
    if (!entorno.almacenRegistro.empty())
        texto += " (guardado en " + entorno.almacenRegistro + ")";
    return texto;
}

std::string MensajeSinDirectorio(const EntornoExportacion& entorno) {
    return "No se ha definido Directorio de Importacion\n" + DondeSeDefine(entorno);
}

// A NUL ends a path where the system reads it, and a message where the window shows it: the
// files would go elsewhere, and the message that says so would be cut short.
std::string MensajeDirectorioConNul(const std::string& directorio,
                                    const EntornoExportacion& entorno) {
    return "El directorio de importación tiene un carácter nulo (NUL) tras \"" +
           directorio.substr(0, directorio.find('\0')) + "\", que una ruta no puede llevar.\n" +
           DondeSeDefine(entorno);
}

std::string MensajeFilaIncompleta(const VistaFila& fila, int indice) {
    return "La guía \"" + Recortar(fila.Titulo()) + "\" (fila " + std::to_string(indice + 1) +
           " de la lista) está incompleta: desmárquela o vuelva a leer el libro con \"Excel\".";
}

std::string MotivoNumeroInvalido(const VistaFila& fila, std::string_view campo,
                                 std::string_view texto) {
    return Recortar(fila.Titulo()) + ": " + std::string(campo) + " \"" + std::string(texto) + "\"";
}

// One waybill number can be on two rows of the sheet: the message names the row as the user
// finds it in the workbook, or in the list for a row that was not read from one.
std::string LineaNumeroInvalido(const VistaFila& fila, int indice, std::string_view campo,
                                std::string_view texto) {
    const std::string donde = fila.FilaHoja() > 0
                                  ? "fila " + std::to_string(fila.FilaHoja()) + " de la hoja"
                                  : "fila " + std::to_string(indice + 1) + " de la lista";
    return donde + ", guía " + Recortar(fila.Titulo()) + ": " + std::string(campo) + " \"" +
           std::string(texto) + "\"";
}

// A bad number found: the row to mark with its reason, and the line of the message.
struct NumeroInvalido {
    FilaObservada observada;
    std::string linea;
};

// The first rows fit on a screen; the whole list goes to the details.
std::pair<std::string, std::string> MensajeNumerosInvalidos(
    std::span<const NumeroInvalido> invalidas) {
    const std::string inicio = "Estas guías tienen Bultos o Kilos que no son un número:";
    const std::string fin = "Corríjalas o desmárquelas y vuelva a procesar.";
    std::string mensaje = inicio;
    std::string detalles;
    for (std::size_t i = 0; i < invalidas.size(); ++i) {
        if (i < kFilasEnMensaje)
            mensaje += "\n" + invalidas[i].linea;
        detalles += (i == 0 ? "" : "\n") + invalidas[i].linea;
    }
    if (invalidas.size() > kFilasEnMensaje) {
        mensaje += "\n… y " + std::to_string(invalidas.size() - kFilasEnMensaje) + " más.";
    } else {
        detalles.clear();
    }
    mensaje += "\n" + fin;
    return {mensaje, detalles};
}

Direccion DireccionDe(const DatosVuelo& vuelo) {
    return vuelo.tipo == 0 ? Direccion::Ingreso : Direccion::Salida;
}

// Whether a Bultos or Kilos text is a number, read as the goods line reads it.
bool EsNumero(std::string_view texto, std::string_view separadorDecimal) {
    char escrito[kLargoMaximoNumero];
    return EscribirNumeroLeido(escrito, texto, separadorDecimal) != nullptr;
}

// What stops a run among the ticked rows: the first row left short by an interrupted read, or
// else every Bultos or Kilos that is not a number. Shows it and returns false; true when there
// is none. The run builds its files as it checks the rows; this tells the user what stopped it.
bool RevisarFilas(VistaFilas filas, const ConfiguracionRegional& regional,
                  AvisosExportacion& avisos) {
    std::vector<NumeroInvalido> invalidas;
    for (std::size_t i = 0; i < filas.size(); ++i) {
        const VistaFila fila = filas[i];
        if (!fila.Marcada())
            continue;
        const int indice = static_cast<int>(i);
        if (fila.CantidadSubItems() < FilaGuia::kSubItems) {
            const std::string mensaje = MensajeFilaIncompleta(fila, indice);
            const FilaObservada observada{indice, mensaje};
            avisos.FilasObservadas(std::span(&observada, 1));
            avisos.MensajeError(mensaje, {});
            avisos.Fallida(mensaje);
            return false;
        }
        for (const auto& [campo, subItem] : kCamposNumericos) {
            const std::string_view texto = fila.SubItem(subItem);
            if (!EsNumero(texto, regional.separadorDecimal))
                invalidas.push_back({{indice, MotivoNumeroInvalido(fila, campo, texto)},
                                     LineaNumeroInvalido(fila, indice, campo, texto)});
        }
    }
    if (invalidas.empty())
        return true;
    std::vector<FilaObservada> observadas;
    observadas.reserve(invalidas.size());
    for (const NumeroInvalido& invalida : invalidas)
        observadas.push_back(invalida.observada);
    avisos.FilasObservadas(observadas);
    const auto [mensaje, detalles] = MensajeNumerosInvalidos(invalidas);
    avisos.MensajeError(mensaje, detalles);
    const auto cantidad = invalidas.size();
    avisos.Fallida(std::to_string(cantidad) +
                   (cantidad == 1 ? " valor de Bultos o Kilos que no es un número"
                                  : " valores de Bultos o Kilos que no son un número"));
    return false;
}

long long ContarMarcadas(VistaFilas filas) {
    long long marcadas = 0;
    for (std::size_t i = 0; i < filas.size(); ++i)
        marcadas += filas[i].Marcada() ? 1 : 0;
    return marcadas;
}

// The texts of a row that has all of them, as the line builders read them, in place.
GuiaExportada Guia(const VistaFila& fila) {
    // Each text stored where the line builders read it: a copy through a larger register would
    // wait for the smaller stores that made it.
    GuiaExportada guia{fila.Texto(0),
                       {fila.Texto(1), fila.Texto(2), fila.Texto(3), fila.Texto(4), fila.Texto(5),
                        fila.Texto(6), fila.Texto(7), fila.Texto(8)}};
    MirarDeUnaVez(guia, fila.Textos());
    return guia;
}

// Each row's texts are a block of memory of their own, which the processor does not fetch
// before they are read: they are asked for this many rows ahead.
constexpr std::size_t kAdelanto = 8;
void Anticipar(const VistaFila& fila) {
#if defined(__GNUC__)
    const char* const textos = fila.Titulo().data();
    __builtin_prefetch(textos);
    __builtin_prefetch(textos + 64);
    __builtin_prefetch(textos + 128);
#else
    static_cast<void>(fila);
#endif
}

// Steps from the empty-list check to the saving; the buttons are already disabled.
bool ConstruirYGuardar(const DatosVuelo& vuelo, VistaFilas filas, AvisosExportacion& avisos,
                       const EntornoExportacion& entorno, const std::string& directorio,
                       const ConfiguracionRegional& regional, const FechaVuelo& fecha) {
    if (filas.empty()) {
        avisos.MensajeError("No hay guias ingresadas", {});
        avisos.Fallida("No hay guias ingresadas");
        return false;
    }
    const PaginaCodigosAnsi& ansi = entorno.ansi;
    const Direccion direccion = DireccionDe(vuelo);
    std::string cabecera = InicioArchivo(ansi);
    const std::size_t inicioCabecera = cabecera.size();
    AgregarLineaManifiesto(cabecera, vuelo.vuelo, direccion, vuelo.lugar, TextoFechaArchivo(fecha));
    TerminarLinea(cabecera, inicioCabecera, ansi);
    avisos.PosicionBarra(1);

    const long long marcadas = ContarMarcadas(filas);

    // The lines go to temporary files as the rows are checked and built; the earlier files
    // are replaced only once every ticked row has been built. A row that stops the run, or a
    // save that fails, drops the temporary files; the rows are then checked whole, so that the
    // user hears of every row to correct, and of them before any trouble with the disk.
    bool filaObservada = false;
    std::optional<std::string> errorGuardado;
    try {
        GuardadoImportacion guardado(entorno.sistema, directorio, kArchivosImportacion,
                                     entorno.esperaBloqueo);
        guardado.Agregar(0, cabecera);
        SalidaEnBloques guias(guardado, 1);
        SalidaEnBloques mercaderias(guardado, 2);
        const std::string inicio = InicioArchivo(ansi);
        guias.Avanzar(std::copy(inicio.begin(), inicio.end(), guias.Reservar(inicio.size())));
        mercaderias.Avanzar(
            std::copy(inicio.begin(), inicio.end(), mercaderias.Reservar(inicio.size())));

        const LineasDeFilas lineas(vuelo.vuelo, direccion, ansi);
        long long hechas = 0;
        int barra = 1;
        // The row after which the bar moves next: it moves by whole steps, and a list longer
        // than a hundred rows repeats each.
        long long siguiente = 0;
        for (std::size_t i = 0; i < filas.size(); ++i) {
            const VistaFila fila = filas[i];
            if (i + kAdelanto < filas.size())
                Anticipar(filas[i + kAdelanto]);
            if (!fila.Marcada())
                continue;
            if (fila.CantidadSubItems() < FilaGuia::kSubItems) [[unlikely]] {
                filaObservada = true;
                break;
            }
            const GuiaExportada guia = Guia(fila);
            const std::size_t espacio = lineas.Espacio(guia);
            char* const finMercaderia =
                lineas.Mercaderia(mercaderias.Reservar(espacio), guia, regional.separadorDecimal);
            if (finMercaderia == nullptr) [[unlikely]] {
                filaObservada = true;
                break;
            }
            mercaderias.Avanzar(finMercaderia);
            guias.Avanzar(lineas.Guia(guias.Reservar(espacio), guia));
            if (++hechas >= siguiente) {
                if (const int posicion = static_cast<int>(hechas * 100 / marcadas);
                    posicion != barra) {
                    barra = posicion;
                    avisos.PosicionBarra(posicion);
                }
                // The first row whose position is past this one's.
                siguiente = ((barra + 1) * marcadas + 99) / 100;
            }
        }
        if (!filaObservada) {
            guias.Vaciar();
            mercaderias.Vaciar();
            guardado.Confirmar();
        }
    } catch (const ErrorGuardado& error) {
        errorGuardado = error.what();
    }
    if (filaObservada || errorGuardado) {
        if (!RevisarFilas(filas, regional, avisos))
            return false;
        if (!errorGuardado)  // a row stopped the build that the check lets pass
            throw std::logic_error("la revisión de las guías no coincide con su exportación");
        avisos.MensajeError(
            "Se genero un error al intentar salvar los archivo, es necesario volver a procesar.\n" +
                *errorGuardado,
            {});
        avisos.Fallida(*errorGuardado);
        return false;
    }
    return true;
}

}  // namespace

bool EjecutarExportacion(const DatosVuelo& vuelo, VistaFilas filas, AvisosExportacion& avisos,
                         const EntornoExportacion& entorno) {
    if (vuelo.vuelo.empty()) {
        avisos.MensajeError("Es necesario ingresar el numero del vuelo", {});
        avisos.Fallida("Es necesario ingresar el numero del vuelo");
        avisos.EnfocarVuelo();
        return false;
    }
    const std::string directorio = entorno.directorioImportacion();
    if (directorio.empty()) {
        avisos.MensajeError(MensajeSinDirectorio(entorno), {});
        avisos.Fallida("No se ha definido Directorio de Importacion");
        return false;
    }
    if (directorio.find('\0') != std::string::npos) {
        const std::string mensaje = MensajeDirectorioConNul(directorio, entorno);
        avisos.MensajeError(mensaje, {});
        avisos.Fallida(mensaje.substr(0, mensaje.find('\n')));
        return false;
    }
    const ConfiguracionRegional regional = entorno.regional();
    const int anioActual = entorno.anioActual ? entorno.anioActual() : entorno.sistema.Ahora().anio;
    const auto fecha = ConvertirFecha(vuelo.fecha, regional, anioActual);
    if (!fecha) {
        avisos.MensajeError("Formato de fecha incorrecta", {});
        avisos.Fallida("Formato de fecha incorrecta");
        avisos.EnfocarFecha();
        return false;
    }
    if (vuelo.lugar.empty()) {
        avisos.MensajeError("Es necesario ingresar el lugar del vuelo", {});
        avisos.Fallida("Es necesario ingresar el lugar del vuelo");
        avisos.EnfocarLugar();
        return false;
    }

    avisos.HabilitarComandos(false);
    bool escrito = false;
    try {
        escrito = ConstruirYGuardar(vuelo, filas, avisos, entorno, directorio, regional, *fecha);
    } catch (...) {
        avisos.PosicionBarra(0);
        avisos.HabilitarComandos(true);
        throw;
    }
    // A bar left full or at 1 after a run that wrote nothing would read as a success.
    if (!escrito)
        avisos.PosicionBarra(0);
    avisos.HabilitarComandos(true);
    return escrito;
}

}  // namespace manifiesto
