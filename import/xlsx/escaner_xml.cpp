/*
 * Drives a handler from a pull reader: each turn asks LectorXml for one event and passes it on,
 * until the document ends. The attribute buffers are shared by all turns and refilled at each
 * start tag, so the handler must copy what it wants to keep.
 */
#include "import/xlsx/escaner_xml.h"

#include <string>
#include <vector>

#include "import/xlsx/lector_xml.h"

namespace manifiesto::xlsx {

void EscanearXml(FuenteBytes& fuente, ManejadorXml& manejador) {
    LectorXml lector(fuente);
    // The handler takes attributes as C strings: names and values copied, each ended by a NUL.
    std::string atributos;
    std::vector<std::size_t> inicios;
    std::vector<const char*> punteros;
    for (;;) {
        // Asked again before each event, since the handler may change its answer after any tag.
        lector.PedirTexto(manejador.TextoPedido());
        switch (lector.Siguiente()) {
            case LectorXml::Evento::Inicio:
                atributos.clear();
                inicios.clear();
                for (const AtributoXml& a : lector.Atributos()) {
                    for (const std::string_view parte : {a.nombre, a.valor}) {
                        inicios.push_back(atributos.size());
                        atributos.append(parte);
                        atributos += '\0';
                    }
                }
                punteros.clear();
                // Pointers are taken only when the buffer is complete, as appending may move it.
                // For r="A1" the offsets are 0 and 2, and the handler gets "r", "A1" and a closing
                // null.
                for (const std::size_t i : inicios)
                    punteros.push_back(atributos.data() + i);
                punteros.push_back(nullptr);
                manejador.Inicio(lector.Nombre(), punteros.data());
                break;
            case LectorXml::Evento::Fin:
                manejador.Fin(lector.Nombre());
                break;
            case LectorXml::Evento::Texto:
                manejador.Texto(lector.Texto());
                break;
            case LectorXml::Evento::FinDocumento:
                return;
        }
    }
}

}  // namespace manifiesto::xlsx
