#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/pagina_codigos.h"

namespace manifiesto {

enum class Direccion { Ingreso, Salida };

// The agent's own end of every route.
inline constexpr std::string_view kLugarPropio = "UY MVD";

// One ticked waybill row as the lines read it: the caption and sub-items 0..7 (Pais, Ciudad,
// Master, Consignatario, Bultos, Kilos, Descripcion, Embarcador). Views of texts that outlive
// the line being built: the run points them into the list's rows, nothing is copied.
struct GuiaExportada {
    std::string_view numero;
    std::array<std::string_view, 8> subItems;
    // What one look over all the texts found (MirarDeUnaVez); otherwise each value is looked at
    // as it is copied.
    enum class Textos : std::uint8_t {
        SinMirar,
        Llanos,        // no double quote nor control character: each value goes as it is
        LlanosNoAscii  // the same, with some byte beyond ASCII among them
    } textos = Textos::SinMirar;
};

// Looks once over `juntos`, which holds every text of the waybill (a row keeps them one after
// the other), for what each value would otherwise be looked at for.
void MirarDeUnaVez(GuiaExportada& guia, std::string_view juntos);

// The three kinds of line, in UTF-8, without their line end. Every quoted value has its inner
// double quotes doubled and its CR and LF turned into blanks (after trimming, where a field is
// trimmed), so that one record stays one line with its fields apart.
std::string LineaManifiesto(std::string_view vuelo, Direccion direccion, std::string_view lugar,
                            std::string_view textoFecha);
std::string LineaGuia(std::string_view vuelo, Direccion direccion, const GuiaExportada& guia);
std::string LineaMercaderia(std::string_view vuelo, const GuiaExportada& guia, double bultos,
                            double kilos);

// The manifest line appended to destino, in UTF-8, without its line end.
void AgregarLineaManifiesto(std::string& destino, std::string_view vuelo, Direccion direccion,
                            std::string_view lugar, std::string_view textoFecha);

// The waybill and goods lines of every row of one run, as the files hold them: in the code
// page, each followed by CR LF. A run writes hundreds of thousands of them, so each goes
// straight to its place in the file's bytes, the flight's field is quoted once for all of
// them, and a line is converted only when it holds a character beyond ASCII.
class LineasDeFilas {
  public:
    LineasDeFilas(std::string_view vuelo, Direccion direccion, const PaginaCodigosAnsi& ansi);

    // The room that either line of the row can take at most.
    std::size_t Espacio(const GuiaExportada& guia) const;
    // Each writes its line at destino, which has room for Espacio(guia), and returns its end.
    char* Guia(char* destino, const GuiaExportada& guia) const;
    // Bultos and Kilos are read with the user's decimal separator and written as EscribirNumero
    // writes them; nullptr, with the line unfinished, when either is not a number.
    char* Mercaderia(char* destino, const GuiaExportada& guia,
                     std::string_view separadorDecimal) const;

  private:
    char* Terminar(char* inicio, char* fin, std::uint64_t bytes) const;

    std::string vuelo_;  // the opening quote, the flight number, and `","`
    std::uint64_t bytesVuelo_ = 0;
    Direccion direccion_;
    const PaginaCodigosAnsi& ansi_;
};

}  // namespace manifiesto
