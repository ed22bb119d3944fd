/*
 * Reads text files named in UTF-8 and cuts their contents into UTF-8 lines. LeerArchivo gets the
 * raw bytes through the given Entorno and turns file-system exceptions into Error; LineasDeTexto
 * touches no file and works on bytes already read, first settling the encoding, then splitting.
 */
#include "config/archivo_texto.h"

#include <memory>
#include <system_error>

#include "base/error.h"
#include "base/utf8.h"

namespace manifiesto {
namespace {

std::string DescripcionError(int codigo) {
    return std::system_category().message(codigo);
}

}  // namespace

std::filesystem::path RutaDesdeUtf8(std::string_view ruta) {
    // The char8_t string tells std::filesystem that the bytes are UTF-8; plain char would be taken
    // in the platform's narrow encoding and spoil accented names on Windows.
    return std::filesystem::path(std::u8string(ruta.begin(), ruta.end()));
}

bool EsArchivo(std::string_view ruta) {
    if (ruta.empty())
        return false;
    // With an error code the query answers false where the other overload would throw.
    std::error_code error;
    return std::filesystem::is_regular_file(RutaDesdeUtf8(ruta), error);
}

std::string LeerArchivo(Entorno& sistema, std::string_view ruta) {
    const auto fallo = [&](const char* que, int codigo) {
        return Error(std::string(que) + " el archivo \"" + std::string(ruta) + "\"" +
                     (codigo != 0 ? ": " + DescripcionError(codigo) : std::string()));
    };
    std::unique_ptr<ArchivoLectura> archivo;
    try {
        archivo = sistema.AbrirArchivo(RutaDesdeUtf8(ruta));
    } catch (const std::filesystem::filesystem_error& error) {
        throw fallo("No se puede abrir", error.code().value());
    }
    try {
        return archivo->LeerTodo();
    } catch (const std::filesystem::filesystem_error& error) {
        throw fallo("No se puede leer", error.code().value());
    }
}

std::vector<std::string> LineasDeTexto(std::string_view bytes, const PaginaCodigosAnsi& ansi) {
    std::string texto;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        texto = bytes.substr(3);
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        texto = Utf16BytesAUtf8(bytes.substr(2), false);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        texto = Utf16BytesAUtf8(bytes.substr(2), true);
    } else {
        // Here the cut at the first zero byte can precede conversion; without one, find gives npos
        // and substr keeps everything. UTF-16 has to wait until it is converted, since zero bytes
        // are halves of ordinary characters there: "A" is 41 00 in little endian.
        texto = ansi.HaciaUtf8(bytes.substr(0, bytes.find('\0')));
    }
    // In UTF-8 a zero byte is the NUL character and nothing else.
    if (const auto nul = texto.find('\0'); nul != std::string::npos)
        texto.resize(nul);

    std::vector<std::string> lineas;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r' && texto[i] != '\n')
            continue;
        lineas.emplace_back(texto, inicio, i - inicio);
        // CR LF is one line end: "a\r\nb" gives "a" and "b", while "a\n\nb" keeps the empty line
        // between them.
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size())
        lineas.emplace_back(texto, inicio);
    return lineas;
}

}  // namespace manifiesto
