#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "import/fila_leida.h"
#include "import/hoja_por_filas.h"
#include "import/progreso_lectura.h"
#include "import/tabla_textos.h"
#include "import/xls/cifrado_biff.h"
#include "import/xls/cursor_biff.h"
#include "import/xls/flujo_bytes.h"
#include "import/xls/registros_biff.h"

namespace manifiesto::xls {

// The first worksheet (not a chart, macro or dialog sheet) of a BIFF8 "Workbook" or BIFF5 "Book"
// stream, or of the bare record stream of an Excel 2.x to 4.0 file (BIFF2, BIFF3, BIFF4: a
// worksheet alone, or a BIFF4 workbook's first worksheet), read as the walk goes down it: Siguiente
// reads records on until a row is complete and gives its cells in columns A, D, F, I, K, L, M, N
// and O. Only that row and the next are held; the stream is read in place, a large piece at a time.
// Numbers whose cell format is a date come as dates in the 1900 date system; shared strings as
// indices into `compartidos`, which opening fills from the workbook's table. Throws Error with the
// reason in Spanish for a malformed stream.
class LectorHojaBiff final : public HojaPorFilas {
  public:
    // What decrypts a BIFF8 workbook saved with a password, made from its FILEPASS record's data
    // once the password is known; it throws when none opens the workbook. Without it such a
    // workbook is refused with the password message.
    using AbrirCifrado =
        std::function<std::unique_ptr<CifradoBiff>(std::string_view filepass, bool biff8)>;

    LectorHojaBiff(FlujoBytes& flujo, TablaTextos& compartidos, MedidorLectura* medidor = nullptr,
                   const AbrirCifrado& abrirCifrado = {});

    // The sheet's name as the workbook shows it; empty for a BIFF2-4 worksheet, which the
    // spreadsheet program names after its file.
    const std::string& Nombre() const { return nombre_; }
    // Reading starts at the top of the sheet; on a thread of its own when `parar` is given (see
    // RegistrosBiff::Vigilar).
    void Empezar(std::stop_token parar = {});
    // Whether the cells the walk reads come in the order of their rows, as spreadsheet programs
    // write them: the sheet's records are looked through once, the cells' places alone, and
    // reading starts at the top again.
    bool EnOrden();
    // The bytes read since the sheet was last started.
    std::uint64_t Leidos() const { return registros_.Leidos() - leidosAlEmpezar_; }

  private:
    struct Hoja {
        std::uint32_t posicion;
        std::uint8_t tipo;
        std::string nombre;
    };

    void LeerGlobales(TablaTextos& compartidos, const AbrirCifrado& abrirCifrado);
    void LeerLibroAntiguo(std::uint16_t tipo);
    void LeerFormatosAntiguos(std::uint64_t posicion);
    bool EsHojaDeCalculo(std::uint64_t posicion);
    std::uint64_t BofDeHoja(std::size_t indice);
    bool EsFechaXf(std::uint16_t xf) const { return xf < xfEsFecha_.size() && xfEsFecha_[xf]; }
    bool EsFechaAtributos(std::string_view d) const;
    void Avanzar() override;
    void Celda(const Registro& r);
    void Formula(std::uint16_t fila, std::uint16_t columna, bool fecha, std::string_view resultado);
    void PonerTexto(std::uint16_t fila, std::uint16_t columna, std::string_view texto);
    CeldaLeida* Lugar(std::uint16_t fila, std::uint16_t columna);
    void PonerNumero(std::uint16_t fila, std::uint16_t columna, bool fecha, double n);
    std::string TextoCelda(CursorBiff& cursor);

    std::unique_ptr<CifradoBiff> cifrado_;
    RegistrosBiff registros_;
    std::uint64_t tamano_;
    int version_ = 8;  // 2, 3, 4, 5 (Excel 5 and 95) or 8
    bool biff8_ = true;
    bool fecha1904_ = false;
    int pagina_ = 1252;
    std::vector<bool> xfEsFecha_;
    // BIFF2-4 number their formats by order; BIFF2 cells name theirs, not an XF.
    std::vector<bool> formatoEsFecha_;
    std::vector<Hoja> hojas_;
    std::uint64_t finGlobales_ = 0;    // where the records after the globals' EOF begin
    std::vector<std::uint64_t> bofs_;  // the sheets' BOFs as they follow the globals
    std::string nombre_;
    std::uint64_t inicio_ = 0;  // where the sheet's cells begin
    int profundidad_ = 1;
    std::uint64_t leidosAlEmpezar_ = 0;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> pendiente_;
};

}  // namespace manifiesto::xls
