/*
 * Turns one list row into its own warnings and the two amounts it can add to the totals, without
 * looking at other rows. RevisarFila owns the result and passes its warning vector through the
 * small helpers, which append to it when a check fails. The order of those calls is therefore the
 * order of the warnings, and RevisionGuias::Avisos depends on it when it places the
 * repeated-number warning among them. The tick is not read here: the list decides later what an
 * unticked row shows.
 */
#include "revision/revisar_fila.h"

#include "base/texto.h"
#include "revision/guia_aerea.h"
#include "revision/numero_escrito.h"

namespace manifiesto {
namespace {

// A text quoted inside a one-line reason: control characters become blanks.
std::string Citar(std::string_view texto) {
    std::string cita = "«";
    // The cast matters where char is signed: the bytes of an accented UTF-8 letter would be
    // negative, compare below 0x20 and turn into blanks.
    for (const char c : texto)
        cita += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    cita += "»";
    return cita;
}

void RevisarDigito(std::vector<Aviso>& avisos, TipoAviso tipo, std::string_view donde,
                   std::string_view numero) {
    // Just the Incorrecto state warns; a number in another state passes silently.
    const RevisionDigito digito = RevisarDigitoControl(numero);
    if (digito.estado != DigitoControl::Incorrecto)
        return;
    avisos.push_back({tipo, "Dígito de control incorrecto en " + std::string(donde) +
                                ": debería terminar en " + digito.esperado + ", no en " +
                                digito.hallado});
}

// Trims before testing, so a text made only of blanks counts as empty.
void RevisarVacio(std::vector<Aviso>& avisos, TipoAviso tipo, std::string_view texto,
                  std::string_view razon) {
    if (Recortar(texto).empty())
        avisos.push_back({tipo, std::string(razon)});
}

// Bundles what differs between the two numeric columns, so that RevisarNumero can serve both.
struct Campo {
    const char* nombre;  // "Bultos", "Kilos"
    const char* faltan;  // the reason for an empty text
    TipoAviso ilegible;
    TipoAviso fueraDeCampo;
    TipoAviso noPositivo;
};

constexpr Campo kBultos{"Bultos", "Faltan los bultos", TipoAviso::BultosIlegible,
                        TipoAviso::BultosFueraDeCampo, TipoAviso::BultosNoPositivo};
constexpr Campo kKilos{"Kilos", "Faltan los kilos", TipoAviso::KilosIlegible,
                       TipoAviso::KilosFueraDeCampo, TipoAviso::KilosNoPositivo};

// Reads the number; with avisos, also checks it. True when it can be summed.
bool RevisarNumero(std::vector<Aviso>* avisos, const Campo& campo, std::string_view texto,
                   std::string_view separadorDecimal, bool entero, std::int64_t& milesimas) {
    // The amount is judged as the export will write it, so the warnings can quote numero.texto as
    // what will be sent.
    const NumeroEscrito numero = LeerComoExportacion(texto, separadorDecimal);
    const std::string nombre = campo.nombre;
    switch (numero.estado) {
        case NumeroEscrito::Estado::Ilegible:
            if (avisos)
                avisos->push_back({campo.ilegible, nombre + " no es un número: " + Citar(texto)});
            // Leaves milesimas untouched, so the caller's amount stays at its initial 0.
            return false;
        case NumeroEscrito::Estado::FueraDeCampo:
            if (avisos)
                avisos->push_back({campo.fueraDeCampo, nombre +
                                                           " no cabe en el campo de la suite (" +
                                                           std::to_string(kCifrasCampoNumero) +
                                                           " cifras): se enviará " + numero.texto});
            return false;
        case NumeroEscrito::Estado::EnCampo:
            break;
    }
    milesimas = numero.milesimas;
    if (!avisos)
        return true;
    // In thousandths, 12.5 is 12500 and leaves 500, so it warns; 12 is 12000 and leaves 0. A
    // negative fraction leaves a negative remainder, which also differs from 0.
    if (entero && milesimas % 1000 != 0)
        avisos->push_back({TipoAviso::BultosNoEntero,
                           nombre + " no es un número entero: se enviará " + numero.texto});
    // An empty text arrives here as 0 and gets the "missing" reason; a written 0 or -3 gets "not
    // positive". Neither stops the value from being summed, and -0.5 in Bultos earns both this
    // warning and the one above.
    if (milesimas <= 0)
        avisos->push_back(
            {campo.noPositivo, Recortar(texto).empty()
                                   ? std::string(campo.faltan)
                                   : nombre + " no es positivo: se enviará " + numero.texto});
    return true;
}

}  // namespace

RevisionFila RevisarFila(const FilaRevision& fila, std::string_view separadorDecimal) {
    RevisionFila revision;
    // The same normalised key serves the Master comparison below and the search for repeated
    // numbers in the list.
    revision.clave = NormalizarGuia(fila.titulo);
    auto& avisos = revision.avisos;

    RevisarDigito(avisos, TipoAviso::DigitoControlGuia, "la guía", fila.titulo);
    // On a direct row the Master is the row's own number: one mistake, one warning.
    if (fila.cantidadSubItems > kSubItemMaster &&
        NormalizarGuia(fila.SubItem(kSubItemMaster)) != revision.clave)
        RevisarDigito(avisos, TipoAviso::DigitoControlMaster, "el Master",
                      fila.SubItem(kSubItemMaster));

    RevisarVacio(avisos, TipoAviso::GuiaVacia, fila.titulo, "Falta el número de guía");
    // Guards the sub-item text checks: a row cut short while being read would otherwise report its
    // unread columns as empty.
    const bool completa = fila.Completa();
    if (!completa)
        avisos.push_back({TipoAviso::FilaIncompleta,
                          "Fila incompleta: la lectura del libro se interrumpió en ella; "
                          "desmárquela o vuelva a leer el libro"});
    else {
        RevisarVacio(avisos, TipoAviso::ConsignatarioVacio, fila.SubItem(kSubItemConsignatario),
                     "Falta el consignatario");
        RevisarVacio(avisos, TipoAviso::DescripcionVacia, fila.SubItem(kSubItemDescripcion),
                     "Falta la descripción");
        RevisarVacio(avisos, TipoAviso::EmbarcadorVacio, fila.SubItem(kSubItemEmbarcador),
                     "Falta el embarcador");
    }
    // The data of a short row is not checked (the row itself is the warning), but what it
    // holds is summed like any other.
    std::vector<Aviso>* avisosDatos = completa ? &avisos : nullptr;
    revision.bultosSumable = RevisarNumero(avisosDatos, kBultos, fila.SubItem(kSubItemBultos),
                                           separadorDecimal, true, revision.bultos);
    revision.kilosSumable = RevisarNumero(avisosDatos, kKilos, fila.SubItem(kSubItemKilos),
                                          separadorDecimal, false, revision.kilos);
    return revision;
}

}  // namespace manifiesto
