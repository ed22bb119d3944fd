#include "import/html/tabla_html.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/error.h"
#include "base/texto.h"
#include "import/lector_csv.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/referencia_celda.h"

namespace manifiesto::html {

namespace {

// Browsers take a colspan up to 1000 and a rowspan up to 65534; past the walk's last column a
// cell's place no longer matters.
constexpr std::uint32_t kColumnasMaximas = 1000;
constexpr std::uint32_t kFilasMaximas = 65534;
constexpr std::uint32_t kColumnasLeidas = 15;

// A span attribute as browsers read it: the digits it starts with, 1 for none or 0.
std::uint32_t Extension(std::optional<std::string_view> valor, std::uint32_t maximo) {
    if (!valor)
        return 1;
    const std::string_view v = Recortada(*valor);
    std::uint32_t n = 0;
    const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec == std::errc::result_out_of_range)
        return maximo;
    if (ec != std::errc() || n == 0)
        return 1;
    return std::min(n, maximo);
}

// Elements that start a line of their own: inside a cell, what is on either side of them shows
// on different lines.
bool EsBloque(std::string_view nombre) {
    for (const std::string_view bloque : {"p", "div", "li", "ul", "ol", "h1", "h2", "h3", "h4",
                                          "h5", "h6", "blockquote", "pre", "dt", "dd", "hr"}) {
        if (nombre == bloque)
            return true;
    }
    return false;
}

// The cell's text as a browser shows it: runs of white space as one blank, none at the start
// or end of a line; a break between blocks once, a <br> each time; none at the ends.
// In `texto`, ' ' stands for white space, '\r' for a break between blocks and '\n' for a <br>.
void Normalizar(std::string& texto) {
    std::size_t escrito = 0;
    bool blanco = false;
    bool bloque = false;
    for (const char c : texto) {
        if (c == ' ') {
            blanco = true;
        } else if (c == '\r') {
            bloque = true;
        } else if (c == '\n') {
            texto[escrito++] = '\n';
            blanco = bloque = false;
        } else {
            if (escrito > 0 && texto[escrito - 1] != '\n') {
                if (bloque)
                    texto[escrito++] = '\n';
                else if (blanco)
                    texto[escrito++] = ' ';
            }
            blanco = bloque = false;
            texto[escrito++] = c;
        }
    }
    texto.resize(escrito);
    const auto primero = texto.find_first_not_of('\n');
    if (primero == std::string::npos) {
        texto.clear();
        return;
    }
    texto.erase(0, primero);
    texto.resize(texto.find_last_not_of('\n') + 1);
}

}  // namespace

LectorTablaHtml::LectorTablaHtml(xlsx::FuenteBytes& fuente, ConfiguracionRegional regional)
    : escaner_(fuente), regional_(std::move(regional)) {}

void LectorTablaHtml::Avanzar() {
    pausa_ = false;
    while (!pausa_ && !terminado_) {
        escaner_.PedirTexto(enCelda_ && guardar_);
        switch (escaner_.Siguiente()) {
            case EscanerHtml::Evento::Inicio:
                Inicio();
                break;
            case EscanerHtml::Evento::Fin:
                Fin();
                break;
            case EscanerHtml::Evento::Texto:
                Agregar(escaner_.Texto());
                break;
            case EscanerHtml::Evento::FinDocumento:
                CerrarFila();
                terminado_ = true;
                break;
        }
    }
}

void LectorTablaHtml::Inicio() {
    const std::string_view nombre = escaner_.Nombre();
    if (tablas_ == 0) {
        if (nombre == "table")
            tablas_ = 1;
        else if (nombre == "meta")
            Meta();
        return;
    }
    if (nombre == "br") {
        Salto('\n');
    } else if (tablas_ > 1 || EsBloque(nombre)) {
        // A table inside a cell is text of the cell, its rows on lines of their own.
        if (nombre == "table") {
            ++tablas_;
            Salto('\r');
        } else if (nombre == "tr" || EsBloque(nombre)) {
            Salto('\r');
        } else if (nombre == "td" || nombre == "th") {
            Agregar(" ");
        }
    } else if (nombre == "tr") {
        CerrarFila();
        AbrirFila();
    } else if (nombre == "td" || nombre == "th") {
        CerrarCelda();
        if (!enFila_)
            AbrirFila();
        AbrirCelda();
    } else if (nombre == "table") {
        if (enCelda_) {
            ++tablas_;
            Salto('\r');
        } else {
            // A table opened between the rows of the first ends it, as in a browser.
            CerrarFila();
            terminado_ = true;
        }
    } else if (nombre == "tbody" || nombre == "thead" || nombre == "tfoot" || nombre == "caption") {
        CerrarFila();
    }
}

void LectorTablaHtml::Fin() {
    const std::string_view nombre = escaner_.Nombre();
    if (tablas_ == 0)
        return;
    if (nombre == "br") {
        Salto('\n');  // "</br>" is a line break to browsers too
    } else if (tablas_ > 1 || EsBloque(nombre)) {
        if (nombre == "table")
            --tablas_;
        if (nombre == "table" || nombre == "tr" || EsBloque(nombre))
            Salto('\r');
    } else if (nombre == "td" || nombre == "th") {
        CerrarCelda();
    } else if (nombre == "tr" || nombre == "tbody" || nombre == "thead" || nombre == "tfoot") {
        CerrarFila();
    } else if (nombre == "table") {
        CerrarFila();
        terminado_ = true;
    }
}

void LectorTablaHtml::Meta() {
    std::optional<std::string_view> nombre = escaner_.Atributo("charset");
    if (!nombre) {
        const auto equivalente = escaner_.Atributo("http-equiv");
        const auto contenido = escaner_.Atributo("content");
        if (!equivalente || !contenido)
            return;
        std::string minusculas(*contenido);
        std::transform(minusculas.begin(), minusculas.end(), minusculas.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto charset = minusculas.find("charset");
        if (charset == std::string::npos)
            return;
        std::string_view resto = std::string_view(*contenido).substr(charset + 7);
        resto = Recortada(resto);
        if (!resto.starts_with('='))
            return;
        resto = Recortada(resto.substr(1));
        nombre = resto.substr(0, resto.find_first_of(";, \t"));
    }
    const auto juego = JuegoDeNombre(*nombre);
    if (!juego) {
        throw Error("la página está escrita en el juego de caracteres «" +
                    std::string(Recortada(*nombre).substr(0, 40)) +
                    "», que este programa no lee; guárdela en UTF-8");
    }
    escaner_.UsarJuego(*juego);
}

void LectorTablaHtml::AbrirFila() {
    if (fila_ >= xlsx::kUltimaFila)
        throw Error("la tabla tiene más de 1048576 filas");
    ++fila_;
    enFila_ = true;
    libre_ = 1;
}

void LectorTablaHtml::CerrarFila() {
    CerrarCelda();
    enFila_ = false;
}

void LectorTablaHtml::AbrirCelda() {
    const std::uint32_t columnas = Extension(escaner_.Atributo("colspan"), kColumnasMaximas);
    const std::uint32_t filas = Extension(escaner_.Atributo("rowspan"), kFilasMaximas);
    while (libre_ <= kColumnasLeidas && reservadas_[libre_] >= fila_)
        ++libre_;
    columna_ = libre_;
    enCelda_ = true;
    guardar_ = columna_ <= kColumnasLeidas && FilaLeida::Lugar(columna_) >= 0;
    if (columna_ <= kColumnasLeidas && filas > 1) {
        const std::uint32_t hasta = std::min(columna_ + columnas - 1, kColumnasLeidas);
        for (std::uint32_t c = columna_; c <= hasta; ++c)
            reservadas_[c] = fila_ + filas - 1;
    }
    // Past the columns the walk reads the cells of the row need no place.
    libre_ = std::min(columna_ + columnas, kColumnasLeidas + 1);
    texto_.clear();
}

void LectorTablaHtml::Agregar(std::string_view texto) {
    if (!enCelda_ || !guardar_)
        return;
    if (texto_.size() + texto.size() > xlsx::kTextoMaximoCelda) {
        throw Error("la celda de la fila " + std::to_string(fila_) +
                    " tiene un texto desmedido (más de 32 MiB)");
    }
    // White space as the blank it shows as, a no-break space among it.
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            texto_ += ' ';
        } else if (c == '\xC2' && i + 1 < texto.size() && texto[i + 1] == '\xA0') {
            texto_ += ' ';
            ++i;
        } else {
            texto_ += c;
        }
    }
}

void LectorTablaHtml::Salto(char salto) {
    if (enCelda_ && guardar_)
        texto_ += salto;
}

void LectorTablaHtml::CerrarCelda() {
    if (!enCelda_)
        return;
    enCelda_ = false;
    if (!guardar_)
        return;
    guardar_ = false;
    // Text is cut at a first NUL: what the automation string would hold.
    if (const auto nul = texto_.find('\0'); nul != std::string::npos)
        texto_.resize(nul);
    Normalizar(texto_);
    if (texto_.empty())
        return;
    if (filas_.Entrar(fila_))
        pausa_ = true;
    CeldaLeida& celda = filas_.Celda(static_cast<std::size_t>(FilaLeida::Lugar(columna_)));
    const std::string_view valor = TextoDeCampo(texto_, regional_, numero_);
    const std::size_t antes = filas_.Curso().BytesDeTexto() - celda.texto.size();
    if (antes + valor.size() > xlsx::kTextoMaximoFila)
        throw Error("la fila " + std::to_string(fila_) +
                    " tiene un texto desmedido (más de 32 MiB)");
    celda.tipo = CeldaLeida::Tipo::Texto;
    if (valor.data() == texto_.data()) {
        celda.texto.swap(texto_);
        FilaLeida::VaciarTexto(texto_);
    } else {
        celda.texto.assign(valor);
    }
}

}  // namespace manifiesto::html
