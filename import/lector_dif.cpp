#include "import/lector_dif.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/filas_libro.h"
#include "import/lineas_archivo.h"
#include "import/mensaje_libro.h"

namespace manifiesto {

namespace {

std::string_view SinBlancos(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(" \t");
    if (inicio == std::string_view::npos)
        return {};
    return texto.substr(inicio, texto.find_last_not_of(" \t") - inicio + 1);
}

bool IgualSinMayusculas(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 'a' + 'A' : x) == y;
           });
}

bool NumeroDif(std::string_view texto, double& numero) {
    texto = SinBlancos(texto);
    if (texto.starts_with('+'))
        texto.remove_prefix(1);
    if (texto.empty() ||
        !(texto[0] == '-' || texto[0] == '.' || (texto[0] >= '0' && texto[0] <= '9')))
        return false;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    return error == std::errc() && fin == texto.data() + texto.size() && std::isfinite(numero);
}

// A quoted text without its quotes, "" inside for one; as it is when unquoted.
std::string SinComillas(std::string_view texto) {
    if (!(texto.size() >= 2 && texto.starts_with('"') && texto.ends_with('"')))
        return std::string(texto);
    texto = texto.substr(1, texto.size() - 2);
    std::string sin;
    sin.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        sin += texto[i];
        if (texto[i] == '"' && i + 1 < texto.size() && texto[i + 1] == '"')
            ++i;
    }
    return sin;
}

// A text cell's text. Writers keep a text that would read as a number, such as an airline's
// "045", from turning into one by writing it as the formula ="045": its result is the text.
std::string TextoDeCelda(std::string_view linea) {
    std::string texto = SinComillas(linea);
    if (texto.starts_with("=\"") && texto.ends_with('"') && texto.size() >= 3)
        texto = SinComillas(std::string_view(texto).substr(1));
    return TextoDeArchivo(texto);
}

class FuenteDif final : public FilasLibro {
  public:
    FuenteDif(const std::string& ruta, const ConfiguracionRegional& regional,
              ProgresoLectura* progreso)
        : FilasLibro(ruta, HojaDelArchivo(ruta), regional),
          medidor_(progreso),
          lineas_(ruta, &medidor_) {
        medidor_.Esperar(lineas_.Tamano());
        LeerCabecera();
    }

  protected:
    const FilaLeida* SiguienteLeida() override {
        // Tuples the walk finds nothing in are passed over, as rows without cells.
        while (!terminado_) {
            if (LeerTupla())
                return &fila_;
        }
        return nullptr;
    }
    std::string_view Compartida(std::uint32_t) override {
        throw Error("una celda remite a un texto compartido que no existe");
    }

  private:
    std::string_view Linea() {
        std::string_view linea;
        if (!lineas_.Siguiente(linea))
            throw Error("el archivo DIF está incompleto: sus datos no terminan");
        return linea;
    }

    // Topics of three lines each, a name, "number,number" and a text, up to DATA.
    void LeerCabecera() {
        std::string_view linea;
        if (!lineas_.Siguiente(linea))
            throw Error("el archivo está vacío");
        if (linea.starts_with("\xEF\xBB\xBF"))
            linea.remove_prefix(3);
        if (!IgualSinMayusculas(SinBlancos(linea), "TABLE"))
            throw Error("no es un archivo DIF válido");
        for (;;) {
            Linea();
            Linea();
            if (IgualSinMayusculas(SinBlancos(Linea()), "DATA")) {
                Linea();
                Linea();
                return;
            }
        }
    }

    // Reads on to the end of a row with cells the walk reads, into fila_: false when the data
    // end first.
    bool LeerTupla() {
        if (otraFila_) {
            otraFila_ = false;
            NuevaFila();
        }
        for (;;) {
            std::string_view linea;
            if (!lineas_.Siguiente(linea)) {
                // Some writers stop without the EOD.
                terminado_ = true;
                return conCeldas_;
            }
            const std::string_view indicador = SinBlancos(linea);
            const auto coma = indicador.find(',');
            // Copied: the value's line is read before they are used.
            const std::string tipo(indicador.substr(0, coma));
            const std::string numero(coma == std::string_view::npos ? std::string_view()
                                                                    : indicador.substr(coma + 1));
            const std::string_view valor = Linea();
            if (tipo == "-1") {
                const std::string_view especial = SinBlancos(valor);
                if (IgualSinMayusculas(especial, "EOD")) {
                    terminado_ = true;
                    return conCeldas_;
                }
                if (IgualSinMayusculas(especial, "BOT")) {
                    if (conCeldas_) {
                        otraFila_ = true;
                        return true;
                    }
                    NuevaFila();
                }
                continue;
            }
            if (numeroFila_ == 0)
                continue;  // a value before the first BOT belongs to no row
            if (columna_ < std::numeric_limits<std::uint32_t>::max())
                ++columna_;
            const int lugar = FilaLeida::Lugar(columna_);
            if (lugar >= 0 &&
                Valor(tipo, numero, valor, fila_.celdas[static_cast<std::size_t>(lugar)]))
                conCeldas_ = true;
        }
    }

    void NuevaFila() {
        if (numeroFila_ == std::numeric_limits<std::uint32_t>::max() - 1)
            throw Error("el archivo tiene demasiadas filas");
        fila_.Vaciar(++numeroFila_);
        columna_ = 0;
        conCeldas_ = false;
    }

    // The cell a value gives; false when it leaves the cell empty.
    static bool Valor(std::string_view tipo, std::string_view numero, std::string_view valor,
                      CeldaLeida& c) {
        if (tipo == "1") {
            c.texto = TextoDeCelda(valor);
            c.texto.resize(std::min(c.texto.size(), c.texto.find('\0')));
            c.tipo = c.texto.empty() ? CeldaLeida::Tipo::Vacia : CeldaLeida::Tipo::Texto;
            return !c.texto.empty();
        }
        if (tipo != "0")
            return false;
        const std::string_view indicador = SinBlancos(valor);
        double n = 0;
        if (IgualSinMayusculas(indicador, "V")) {
            if (!NumeroDif(numero, n)) {
                // Writers put some values as they show them (SheetJS writes a date
                // "15/01/2024" in a number's place): the cell keeps that text, as a text tuple.
                c.texto = std::string(SinBlancos(numero));
                c.texto.resize(std::min(c.texto.size(), c.texto.find('\0')));
                c.tipo = c.texto.empty() ? CeldaLeida::Tipo::Vacia : CeldaLeida::Tipo::Texto;
                return !c.texto.empty();
            }
            c.tipo = CeldaLeida::Tipo::Numero;
            c.numero = n;
            return true;
        }
        if (IgualSinMayusculas(indicador, "TRUE") || IgualSinMayusculas(indicador, "FALSE")) {
            c.tipo = CeldaLeida::Tipo::Booleano;
            c.numero = IgualSinMayusculas(indicador, "TRUE") ? 1 : 0;
            return true;
        }
        if (IgualSinMayusculas(indicador, "NA") || IgualSinMayusculas(indicador, "ERROR")) {
            c.tipo = CeldaLeida::Tipo::Error;
            return true;
        }
        return false;
    }

    MedidorLectura medidor_;
    LineasArchivo lineas_;
    FilaLeida fila_;
    std::uint32_t numeroFila_ = 0;  // 0 before the first BOT
    std::uint32_t columna_ = 0;
    bool conCeldas_ = false;
    bool otraFila_ = false;  // a BOT ended the row given last: fila_ starts the next
    bool terminado_ = false;
};

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroDif(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso) {
    return AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        ExigirArchivoComun(ruta);
        return std::make_unique<FuenteDif>(ruta, regional, progreso);
    });
}

}  // namespace manifiesto
