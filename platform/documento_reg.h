#pragma once

#include <cstdint>
#include <functional>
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
// the like, comments, blank lines) are kept as they were. Key paths here are whole, root name
// first; names of keys and values compare without regard to case. A key may have several
// sections and a name several values: they read as the registry editor imports them, the last
// one winning.
//
// An export of a whole user hive runs to tens of megabytes, so the file is never held: every
// lookup is one pass over it keeping only the key asked for, and a change is a list of splices
// into the original bytes, copied through in pieces. Bytes outside what a change writes stay
// as they were, whatever their line ends or encoding.

// Bytes read in pieces, from a file or from memory.
class FuenteBytes {
  public:
    virtual ~FuenteBytes() = default;
    // Up to `maximo` bytes into `destino`; 0 at the end. Throws Error when reading fails.
    virtual std::size_t Leer(char* destino, std::size_t maximo) = 0;
};

class FuenteMemoria : public FuenteBytes {
  public:
    explicit FuenteMemoria(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Leer(char* destino, std::size_t maximo) override;

  private:
    std::string_view bytes_;
};

// One change to a settings file: the key is created, and when there is a name the text value
// is set in it.
struct CambioReg {
    std::string_view ruta;
    std::optional<std::string_view> nombre;
    std::string_view texto;
};

// Bytes to put in place of the bytes [desde, hasta) of the file; `texto` is UTF-8 and goes
// out in the file's encoding.
struct EmpalmeReg {
    std::uint64_t desde = 0;
    std::uint64_t hasta = 0;
    std::string texto;
};

struct PlanCambioReg {
    enum class Codificacion { Utf8, Utf8ConBom, Utf16Le, Utf16Be };
    Codificacion codificacion = Codificacion::Utf8;
    std::vector<EmpalmeReg> empalmes;  // in the order of the file, none overlapping
};

// Each of these reads the export once, from its start. They throw Error naming
// `nombreArchivo` and the line when the text is not a registry export.
ValorRegistro LeerValorReg(FuenteBytes& fuente, std::string_view ruta, std::string_view nombre,
                           std::string_view nombreArchivo);
// A key exists when it has its own section or a section below it does.
bool ExisteClaveReg(FuenteBytes& fuente, std::string_view ruta, std::string_view nombreArchivo);
// The names of the keys one level below, in the order they first appear.
std::vector<std::string> SubClavesReg(FuenteBytes& fuente, std::string_view ruta,
                                      std::string_view nombreArchivo);

// Where the change goes: nothing when the export already holds it. A value is changed where
// it is read from (its last occurrence), keeping the name and the spacing as written; a new
// one goes after the last value of the key's last section; a new key at the end. Throws Error
// naming `nombreArchivo` when the change cannot be written so that it reads back as given
// without touching other values (a name or key with a line end, a text with a NUL).
std::optional<PlanCambioReg> PlanearCambioReg(FuenteBytes& fuente, const CambioReg& cambio,
                                              std::string_view nombreArchivo);
// The export read from `fuente` once more, with the plan's splices, handed out in pieces.
void AplicarCambioReg(FuenteBytes& fuente, const PlanCambioReg& plan,
                      const std::function<void(std::string_view)>& escribir);

// An export held in memory, for what is small: tests, and the fuzzer's checks. It goes
// through the same reading and splicing as the file.
class DocumentoReg {
  public:
    // An empty document, written UTF-8 with LF line ends.
    DocumentoReg() = default;

    // Reads UTF-8 (with or without byte-order mark) or UTF-16 with byte-order mark. Throws
    // Error naming `nombreArchivo` and the line when the text is not a registry export.
    static DocumentoReg Interpretar(std::string_view bytes, std::string_view nombreArchivo);

    // The bytes as read, with the version line in front when they had none: without it the
    // text could never be read again.
    std::string Bytes() const;

    bool Existe(std::string_view ruta) const;
    // Adds an empty section for the key; false when it already existed.
    bool Crear(std::string_view ruta);
    ValorRegistro Valor(std::string_view ruta, std::string_view nombre) const;
    // Replaces or adds a text value, adding the key's section when it lacks one. False when
    // the value already held exactly that text.
    bool PonerTexto(std::string_view ruta, std::string_view nombre, std::string_view texto);
    std::vector<std::string> SubClaves(std::string_view ruta) const;

    // What a reader of the document sees: for each key that has a section, its values by
    // name (paths and names upper-cased, the sections of a key merged and the last value of a
    // name winning, as the lookups above find them).
    using Contenido =
        std::map<std::string, std::map<std::string, std::pair<ValorRegistro::Tipo, std::string>>>;
    Contenido Valores() const;
    // The form in which Valores() names a key or a value.
    static std::string NombreClave(std::string_view ruta);
    static std::string NombreValor(std::string_view nombre);

  private:
    friend std::optional<std::string> BytesConCambio(DocumentoReg&, const CambioReg&,
                                                     std::string_view);
    bool Cambiar(const CambioReg& cambio, std::string_view nombreArchivo);

    std::string bytes_;
    std::string nombreArchivo_ = "registry.reg";
};

// The bytes of `documento` once the change is made, read back before they are handed out:
// every other key and value must read as before and the new text as given. Nothing when the
// document already held the change. Throws Error naming `nombreArchivo` when the bytes would
// read otherwise (a name or key the format cannot hold, say), so that the file is not written.
std::optional<std::string> BytesConCambio(DocumentoReg& documento, const CambioReg& cambio,
                                          std::string_view nombreArchivo);

}  // namespace manifiesto
