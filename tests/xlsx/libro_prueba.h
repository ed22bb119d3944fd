/*
 * Builds small workbooks and deliberately odd zip files through libzip, and reads zips back as
 * lists of name and content. Writing goes in two phases: parts are first registered with an open
 * archive, and their bytes are read and compressed when it is closed. Whatever a source points at
 * must therefore stay alive and unchanged until the close. A huge part is not built in memory:
 * libzip asks a callback for its bytes, and a small state object computes them from a position.
 * The workbook helpers only assemble XML strings, which then go through the same writing path.
 * Failures of libzip calls are thrown as std::runtime_error after the archive is discarded.
 */
#pragma once

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apoyo/directorio_temporal.h"

namespace manifiesto::prueba {

using Partes = std::vector<std::pair<std::string, std::string>>;

namespace detalle {

// A new zip at `ruta` holding the parts as given, still open for more; nothing is left open
// when it throws.
inline zip_t* ZipConPartes(const std::filesystem::path& ruta, const Partes& partes) {
    int error = 0;
    // libzip takes UTF-8 names on every platform.
    const std::u8string nombreZip = ruta.u8string();
    // ZIP_TRUNCATE makes libzip ignore what a file already at this path holds, so a test can write
    // over an earlier zip.
    zip_t* z = zip_open(reinterpret_cast<const char*>(nombreZip.c_str()), ZIP_CREATE | ZIP_TRUNCATE,
                        &error);
    if (z == nullptr)
        throw std::runtime_error("zip_open");
    for (const auto& [nombre, contenido] : partes) {
        // The last argument, 0, leaves the bytes owned by `partes`; libzip keeps only the pointer
        // and reads it at zip_close. The caller must keep `partes` alive until then.
        zip_source_t* fuente = zip_source_buffer(z, contenido.data(), contenido.size(), 0);
        // The archive takes over the source only when zip_file_add succeeds, so on failure it is
        // freed here. A name repeated in `partes` also ends here, since ZIP_FL_OVERWRITE is not
        // given.
        if (fuente == nullptr || zip_file_add(z, nombre.c_str(), fuente, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(fuente);
            zip_discard(z);
            throw std::runtime_error("zip_file_add");
        }
    }
    return z;
}

// The parts are compressed and written here. When zip_close fails the handle is still open, so it
// must be discarded before throwing.
inline void CerrarZip(zip_t* z) {
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw std::runtime_error("zip_close");
    }
}

}  // namespace detalle

// Writes a zip holding the parts as given, for what workbook writers never produce.
inline void EscribirZip(const std::filesystem::path& ruta, const Partes& partes) {
    detalle::CerrarZip(detalle::ZipConPartes(ruta, partes));
}

// A part of `cabeza`, then `patron` repeated `veces` times, then `cola`, written into the zip as
// it is deflated: hostile parts of hundreds of megabytes cost the test no memory.
struct ParteRepetida {
    std::string nombre;
    std::string cabeza;
    std::string patron;
    // With 0 the part is just `cabeza` followed by `cola`.
    std::uint64_t veces = 0;
    std::string cola;
};

namespace detalle {

// Computes any stretch of the part from `posicion_` alone, as if head, repeats and tail were one
// long string. It keeps a reference to the ParteRepetida, which must outlive it.
class EstadoRepetida {
  public:
    // The pattern is copied from a block of many repeats, so that a short one costs no more.
    explicit EstadoRepetida(const ParteRepetida& parte) : parte_(parte) {
        // `patron` must not be empty, even when `veces` is 0, or the block would never grow. The
        // block holds whole repeats only: a pattern of 10 bytes gives 6554 of them, 65540 bytes.
        while (bloque_.size() < (std::size_t{1} << 16))
            bloque_ += parte.patron;
    }
    std::uint64_t Tamano() const { return parte_.cabeza.size() + Medio() + parte_.cola.size(); }
    // Runs on each open, so a source opened again gives the same bytes from the start.
    void Empezar() { posicion_ = 0; }
    // Copies up to `largo` bytes from the current position.
    std::uint64_t Copiar(char* destino, std::uint64_t largo) {
        // Each round copies from one section and moves on. With head "ab", pattern "xyz" twice and
        // tail "c", the size is 9; from position 6, `i` becomes 4 within the repeats, 4 % 3 = 1
        // starts the piece at "yz", and it is cut to the 2 bytes left. Position 8 then gives "c".
        std::uint64_t hecho = 0;
        while (hecho < largo && posicion_ < Tamano()) {
            std::uint64_t i = posicion_;
            std::string_view trozo;
            if (i < parte_.cabeza.size()) {
                trozo = std::string_view(parte_.cabeza).substr(static_cast<std::size_t>(i));
            } else if ((i -= parte_.cabeza.size()) < Medio()) {
                // Starting inside the first repeat keeps the pattern in step wherever the previous
                // read stopped, and leaves the rest of the block to copy in one go.
                trozo = std::string_view(bloque_).substr(
                    static_cast<std::size_t>(i % parte_.patron.size()));
                // The block may run past the last repeat; without this cut, pattern bytes would
                // take the place of the tail.
                trozo = trozo.substr(0, static_cast<std::size_t>(
                                            std::min<std::uint64_t>(trozo.size(), Medio() - i)));
            } else {
                // The condition above has already taken the head's length from `i`, so only the
                // repeats remain to be subtracted.
                trozo = std::string_view(parte_.cola).substr(static_cast<std::size_t>(i - Medio()));
            }
            const auto n =
                static_cast<std::size_t>(std::min<std::uint64_t>(trozo.size(), largo - hecho));
            std::memcpy(destino + hecho, trozo.data(), n);
            hecho += n;
            posicion_ += n;
        }
        // Less than `largo` only at the end of the part, and 0 once there, which libzip takes as
        // end of data.
        return hecho;
    }

  private:
    // `veces` is 64 bits wide, so the product is computed in 64 bits even where std::size_t has
    // 32.
    std::uint64_t Medio() const { return parte_.patron.size() * parte_.veces; }

    const ParteRepetida& parte_;
    std::string bloque_;
    std::uint64_t posicion_ = 0;
};

// The callback libzip drives the part with; `datos` is the EstadoRepetida handed to
// zip_source_function.
inline zip_int64_t LeerRepetida(void* datos, void* destino, zip_uint64_t largo,
                                zip_source_cmd_t orden) {
    auto& e = *static_cast<EstadoRepetida*>(datos);
    switch (orden) {
        case ZIP_SOURCE_OPEN:
            e.Empezar();
            return 0;
        case ZIP_SOURCE_READ:
            return static_cast<zip_int64_t>(e.Copiar(static_cast<char*>(destino), largo));
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* estado = static_cast<zip_stat_t*>(destino);
            // Initialising clears the valid flags, so that only the size is announced as known.
            zip_stat_init(estado);
            estado->size = e.Tamano();
            estado->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_FREE:
            return 0;  // the state is the writer's, alive until the zip is closed
        case ZIP_SOURCE_SUPPORTS:
            // The -1 ends the variable argument list. No seek command is offered, so the part is
            // read in sequence.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

}  // namespace detalle

// Writes the parts as given, then the repeated one, deflated at the fastest level.
inline void EscribirZipConParteRepetida(const std::filesystem::path& ruta, const Partes& partes,
                                        const ParteRepetida& grande) {
    zip_t* z = detalle::ZipConPartes(ruta, partes);
    // Lives on this stack frame, and the callback uses it while the zip is being closed; CerrarZip
    // must run before this function returns.
    detalle::EstadoRepetida estado(grande);
    zip_source_t* fuente = zip_source_function(z, detalle::LeerRepetida, &estado);
    // A null source also becomes -1, so one test below covers both failures.
    const zip_int64_t indice =
        fuente == nullptr ? -1 : zip_file_add(z, grande.nombre.c_str(), fuente, ZIP_FL_ENC_UTF_8);
    if (indice < 0 ||
        zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 1) != 0) {
        // Once added, the source belongs to the archive and zip_discard releases it; freeing it
        // here as well would be a double free.
        if (indice < 0)
            zip_source_free(fuente);
        zip_discard(z);
        throw std::runtime_error("zip_file_add");
    }
    detalle::CerrarZip(z);
}

// `cuerpo` goes in as it is, without escaping, and must be UTF-8 to match the declaration.
inline std::string Xml(const std::string& cuerpo) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + cuerpo;
}

constexpr const char* kNsHoja = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kNsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kNsPaquete = "http://schemas.openxmlformats.org/package/2006/relationships";

// Each entry of `rels` needs three strings: id, last segment of the type, and target. {"rId1",
// "worksheet", "worksheets/sheet1.xml"} gets the type `tipoBase` + "/worksheet". Nothing is
// escaped.
inline std::string Relaciones(const std::vector<std::vector<std::string>>& rels,
                              const std::string& tipoBase = kNsRel) {
    std::string x = "<Relationships xmlns=\"" + std::string(kNsPaquete) + "\">";
    for (const auto& r : rels) {
        x += "<Relationship Id=\"" + r[0] + "\" Type=\"" + tipoBase + "/" + r[1] + "\" Target=\"" +
             r[2] + "\"/>";
    }
    return Xml(x + "</Relationships>");
}

// A workbook of one worksheet whose <sheetData> is `filas`; extra parts as given.
inline Partes LibroMinimo(const std::string& filas, const std::string& cadenas = "",
                          const std::string& estilos = "", const std::string& workbookPr = "") {
    Partes p;
    p.emplace_back("[Content_Types].xml",
                   Xml("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "content-types\"/>"));
    p.emplace_back("_rels/.rels", Relaciones({{"rId1", "officeDocument", "xl/workbook.xml"}}));
    // `workbookPr` is a whole element, or empty, placed before <sheets>. The sheet's rId1 is
    // looked up in the workbook's own relationships, not in _rels/.rels, where the same id names
    // the workbook.
    p.emplace_back("xl/workbook.xml",
                   Xml("<workbook xmlns=\"" + std::string(kNsHoja) + "\" xmlns:r=\"" + kNsRel +
                       "\">" + workbookPr +
                       "<sheets><sheet name=\"M\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                       "</workbook>"));
    std::vector<std::vector<std::string>> rels{{"rId1", "worksheet", "worksheets/sheet1.xml"}};
    // Empty text leaves out both the part and its relationship, so a test can have a workbook with
    // no shared strings at all.
    if (!cadenas.empty()) {
        rels.push_back({"rId2", "sharedStrings", "sharedStrings.xml"});
        p.emplace_back("xl/sharedStrings.xml",
                       Xml("<sst xmlns=\"" + std::string(kNsHoja) + "\">" + cadenas + "</sst>"));
    }
    if (!estilos.empty()) {
        rels.push_back({"rId3", "styles", "styles.xml"});
        p.emplace_back("xl/styles.xml", Xml("<styleSheet xmlns=\"" + std::string(kNsHoja) + "\">" +
                                            estilos + "</styleSheet>"));
    }
    // Comes after the optional parts because `rels` is complete only now.
    p.emplace_back("xl/_rels/workbook.xml.rels", Relaciones(rels));
    p.emplace_back("xl/worksheets/sheet1.xml",
                   Xml("<worksheet xmlns=\"" + std::string(kNsHoja) + "\"><sheetData>" + filas +
                       "</sheetData></worksheet>"));
    return p;
}

// Binary mode keeps line feeds from being translated on Windows.
inline void EscribirArchivo(const std::filesystem::path& ruta, const std::string& bytes) {
    std::ofstream(ruta, std::ios::binary) << bytes;
}

// Every part of a zip written by another program, in the order of its directory.
inline Partes LeerZip(const std::filesystem::path& ruta) {
    int error = 0;
    const std::u8string nombreZip = ruta.u8string();
    zip_t* z = zip_open(reinterpret_cast<const char*>(nombreZip.c_str()), ZIP_RDONLY, &error);
    if (z == nullptr)
        throw std::runtime_error("zip_open");
    Partes partes;
    const zip_int64_t cantidad = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < cantidad; ++i) {
        zip_stat_t datos;
        zip_file_t* parte = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (parte == nullptr || zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &datos) != 0) {
            // The entry may have opened and only its stat failed, so it is closed before the
            // archive goes.
            if (parte != nullptr)
                zip_fclose(parte);
            zip_discard(z);
            throw std::runtime_error("zip_fopen_index");
        }
        // Sized from the directory's uncompressed size, so the whole part must fit in memory.
        std::string contenido(static_cast<std::size_t>(datos.size), '\0');
        const zip_int64_t leidos = zip_fread(parte, contenido.data(), contenido.size());
        zip_fclose(parte);
        // Catches both a short read and the -1 of an error; an empty part passes with 0 bytes.
        if (leidos != static_cast<zip_int64_t>(contenido.size())) {
            zip_discard(z);
            throw std::runtime_error("zip_fread");
        }
        // `datos.name` points into the archive, so it is copied into the pair before zip_discard.
        partes.emplace_back(datos.name, std::move(contenido));
    }
    // Nothing was changed, so the archive is dropped rather than closed.
    zip_discard(z);
    return partes;
}

}  // namespace manifiesto::prueba
