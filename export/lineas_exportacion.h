#pragma once

#include <array>
#include <string>
#include <string_view>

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
};

// The three kinds of line, without their line end. Every quoted value has its inner double
// quotes doubled and its CR and LF turned into blanks (after trimming, where a field is
// trimmed), so that one record stays one line with its fields apart.
std::string LineaManifiesto(std::string_view vuelo, Direccion direccion, std::string_view lugar,
                            std::string_view textoFecha);
std::string LineaGuia(std::string_view vuelo, Direccion direccion, const GuiaExportada& guia);
std::string LineaMercaderia(std::string_view vuelo, const GuiaExportada& guia, double bultos,
                            double kilos);

// The same lines appended to destino, for runs of many rows.
void AgregarLineaManifiesto(std::string& destino, std::string_view vuelo, Direccion direccion,
                            std::string_view lugar, std::string_view textoFecha);
void AgregarLineaGuia(std::string& destino, std::string_view vuelo, Direccion direccion,
                      const GuiaExportada& guia);
void AgregarLineaMercaderia(std::string& destino, std::string_view vuelo, const GuiaExportada& guia,
                            double bultos, double kilos);

}  // namespace manifiesto
