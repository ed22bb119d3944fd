/*
 * Finds which parts of the archive a given part points to. LeerRelaciones derives the name of the
 * companion relationships part, scans it for Relationship elements and passes each target through
 * ResolverDestino, so that callers get names inside the archive rather than paths relative to the
 * source. TipoEs then lets them pick an entry by its kind.
 */
#include "import/xlsx/relaciones.h"

#include "base/error.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::xlsx {

namespace {

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "" gives "_rels/.rels".
std::string ParteDeRelaciones(std::string_view parte) {
    const auto barra = parte.rfind('/');
    if (barra == std::string_view::npos)
        return "_rels/" + std::string(parte) + ".rels";
    return std::string(parte.substr(0, barra)) + "/_rels/" + std::string(parte.substr(barra + 1)) +
           ".rels";
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Workbooks hold a few dozen relationships; a part with more than this is hostile, and each
// one is kept.
constexpr std::size_t kRelacionesMaximas = std::size_t{1} << 16;

}  // namespace

std::vector<Relacion> LeerRelaciones(ArchivoZip& archivo, std::string_view parteOrigen) {
    std::vector<Relacion> relaciones;
    const std::string nombre = ParteDeRelaciones(parteOrigen);
    if (!archivo.Existe(nombre))
        return relaciones;
    auto parte = archivo.Abrir(nombre, true);
    LectorXml xml(*parte);
    xml.PedirTexto(false);
    for (;;) {
        const LectorXml::Evento evento = xml.Siguiente();
        if (evento == LectorXml::Evento::FinDocumento)
            return relaciones;
        if (evento != LectorXml::Evento::Inicio || xml.Nombre() != "Relationship")
            continue;
        const auto atributos = xml.Atributos();
        // External targets lie outside the archive, so they name no part. An absent TargetMode
        // compares unequal and counts as internal.
        if (AtributoLocal(atributos, "TargetMode") == "External")
            continue;
        const auto id = AtributoLocal(atributos, "Id");
        const auto tipo = AtributoLocal(atributos, "Type");
        const auto destino = AtributoLocal(atributos, "Target");
        if (!id || !tipo || !destino)
            continue;
        if (relaciones.size() >= kRelacionesMaximas) {
            throw Error("la parte «" + nombre + "» tiene más de " +
                        std::to_string(kRelacionesMaximas) + " relaciones");
        }
        // Entries keep document order, and repeated ids are all kept.
        relaciones.push_back(
            {std::string(*id), std::string(*tipo), ResolverDestino(parteOrigen, *destino)});
    }
}

// From "xl/worksheets/sheet1.xml", the target "../media/a%20b.png" becomes
// "xl/worksheets/../media/a b.png" and then "xl/media/a b.png".
std::string ResolverDestino(std::string_view parteOrigen, std::string_view destino) {
    std::string decodificado;
    for (std::size_t i = 0; i < destino.size(); ++i) {
        char c = destino[i];
        // Both hex digits must be there: a '%' without them, as in "50%", is kept as it stands.
        if (c == '%' && i + 2 < destino.size() && ValorHex(destino[i + 1]) >= 0 &&
            ValorHex(destino[i + 2]) >= 0) {
            c = static_cast<char>(ValorHex(destino[i + 1]) * 16 + ValorHex(destino[i + 2]));
            i += 2;
        }
        // Tested after decoding, so "%5C" becomes '/' too, and a decoded "%2F" separates segments
        // like a written slash.
        decodificado.push_back(c == '\\' ? '/' : c);
    }
    std::string camino;
    if (decodificado.empty() || decodificado.front() != '/') {
        const auto barra = parteOrigen.rfind('/');
        if (barra != std::string_view::npos)
            camino = std::string(parteOrigen.substr(0, barra + 1));
    }
    camino += decodificado;

    std::vector<std::string> segmentos;
    std::size_t inicio = 0;
    // The bound is inclusive, yet inicio equal to the size gives only an empty segment, which is
    // dropped.
    while (inicio <= camino.size()) {
        auto fin = camino.find('/', inicio);
        if (fin == std::string::npos)
            fin = camino.size();
        const std::string segmento = camino.substr(inicio, fin - inicio);
        if (segmento == "..") {
            if (!segmentos.empty())
                segmentos.pop_back();
        } else if (!segmento.empty() && segmento != ".") {
            segmentos.push_back(segmento);
        }
        inicio = fin + 1;
    }
    std::string parte;
    for (const auto& s : segmentos) {
        if (!parte.empty())
            parte += '/';
        parte += s;
    }
    return parte;
}

// A type without a '/' matches nothing, even if it equals ultimoSegmento.
bool TipoEs(std::string_view tipo, std::string_view ultimoSegmento) {
    const auto barra = tipo.rfind('/');
    return barra != std::string_view::npos && tipo.substr(barra + 1) == ultimoSegmento;
}

}  // namespace manifiesto::xlsx
