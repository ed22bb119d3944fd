#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/registry.h"

namespace manifiesto {

// The text of a registry export ("Windows Registry Editor Version 5.00"): keys as
// "[HKEY_CURRENT_USER\Software\...]" sections, text values as "name"="text" with \\ and \"
// escapes, "@" for the default value. Lines it does not understand as text (dword:, hex: and
// the like, comments, blank lines) are kept as they were and come back unchanged. Key paths
// here are whole, root name first; names of keys and values compare without regard to case.
class DocumentoReg {
  public:
    // An empty document, written UTF-8 with LF line ends.
    DocumentoReg() = default;

    // Reads UTF-8 (with or without byte-order mark) or UTF-16 with byte-order mark. Throws
    // Error naming `nombreArchivo` and the line when the text is not a registry export.
    static DocumentoReg Interpretar(std::string_view bytes, std::string_view nombreArchivo);

    // The document in the encoding and line ends it was read with.
    std::string Bytes() const;

    // A key exists when it has its own section or a section below it does.
    bool Existe(std::string_view ruta) const;
    // Adds an empty section for the key; false when it already existed.
    bool Crear(std::string_view ruta);
    ValorRegistro Valor(std::string_view ruta, std::string_view nombre) const;
    // Replaces or adds a text value, adding the key's section when it lacks one. False when
    // the value already held exactly that text.
    bool PonerTexto(std::string_view ruta, std::string_view nombre, std::string_view texto);
    // The names of the keys one level below, in the order they first appear.
    std::vector<std::string> SubClaves(std::string_view ruta) const;

    // What a reader of the document sees: for each key that has a section, its values by
    // name (paths and names upper-cased, the first section of a key and the first value of a
    // name winning, as the lookups above find them).
    using Contenido =
        std::map<std::string, std::map<std::string, std::pair<ValorRegistro::Tipo, std::string>>>;
    Contenido Valores() const;
    // The form in which Valores() names a key or a value.
    static std::string NombreClave(std::string_view ruta);
    static std::string NombreValor(std::string_view nombre);

  private:
    struct Linea {
        std::string crudo;  // as read: one line, or several joined by "\n" for a continued value
        std::optional<std::string> nombre;  // for a value line; "" is the default value
        ValorRegistro valor;
    };
    struct Seccion {
        std::string ruta;
        std::vector<Linea> lineas;
    };

    Seccion* Buscar(std::string_view ruta);
    const Seccion* Buscar(std::string_view ruta) const;

    enum class Codificacion { Utf8, Utf8ConBom, Utf16Le, Utf16Be };
    Codificacion codificacion_ = Codificacion::Utf8;
    std::string finDeLinea_ = "\n";
    std::vector<std::string> preambulo_;  // the version line and what stands before any key
    bool conVersion_ = false;             // whether the preamble holds the version line
    std::vector<Seccion> secciones_;
};

// One change to a settings file: the key is created, and when there is a name the text value
// is set in it.
struct CambioReg {
    std::string_view ruta;
    std::optional<std::string_view> nombre;
    std::string_view texto;
};

// The bytes of `documento` once the change is made, read back before they are handed out:
// every other key and value must read as before and the new text as given. Nothing when the
// document already held the change. Throws Error naming `nombreArchivo` when the bytes would
// read otherwise (a name or key the format cannot hold, say), so that the file is not written.
std::optional<std::string> BytesConCambio(DocumentoReg& documento, const CambioReg& cambio,
                                          std::string_view nombreArchivo);

}  // namespace manifiesto
