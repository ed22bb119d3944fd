#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace manifiesto {

// What a warning is about. Warnings never stop anything: they tell the agent that a row is
// probably wrong before the suite receives it.
enum class TipoAviso : std::uint8_t {
    // On every row, ticked or not: the number is wrong whether or not it is sent.
    DigitoControlGuia,    // the row's own number (its caption)
    DigitoControlMaster,  // sub-item 2, unless it is the row's own number again
    // On ticked rows only: unticked rows are not sent.
    GuiaRepetida,  // another ticked row has the same normalised number
    GuiaVacia,
    FilaIncompleta,  // fewer than eight sub-items: an interrupted read
    ConsignatarioVacio,
    DescripcionVacia,
    EmbarcadorVacio,
    BultosIlegible,
    BultosNoEntero,
    BultosNoPositivo,
    BultosFueraDeCampo,
    KilosIlegible,
    KilosNoPositivo,
    KilosFueraDeCampo,
};

// A stable name for programs that read the warnings ("digito-control-guia", "guia-repetida",
// "kilos-fuera-de-campo", ...): the enumerator's words in lower case, joined by "-".
std::string_view NombreTipoAviso(TipoAviso tipo);

// True for the kinds that are shown only while the row is ticked.
bool AvisoSoloSiMarcada(TipoAviso tipo);

struct Aviso {
    TipoAviso tipo{};
    std::string texto;  // the reason, in Spanish, one line, for a tooltip or a message
    bool operator==(const Aviso&) const = default;
};

}  // namespace manifiesto
