/*
 * Assembles .xls test files as byte strings, in two layers. The record builders lay out a payload
 * and pass it to Registro, which adds the header; Libro joins such records into a Workbook stream
 * and works out where each sheet starts. Compuesto then spreads that stream and others over
 * sectors and adds the tables, directory and header that locate them. CambiarFat and
 * InicioDeEntrada work on the finished file, and CambiarFat edits its argument in place.
 */
#include "xls/biff_prueba.h"

#include <cstring>
#include <stdexcept>

namespace prueba_xls {

std::string U8(std::uint8_t v) {
    return std::string(1, static_cast<char>(v));
}

// Low byte first, as both formats require; U32 and Doble build on this order, so 0x0809 becomes 09
// 08.
std::string U16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string U32(std::uint32_t v) {
    return U16(static_cast<std::uint16_t>(v & 0xFFFF)) + U16(static_cast<std::uint16_t>(v >> 16));
}

// Copies the bits through memcpy, since reading a double through an integer pointer is undefined
// behaviour, and writes the low half first.
std::string Doble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(static_cast<std::uint32_t>(bits)) + U32(static_cast<std::uint32_t>(bits >> 32));
}

// 8224 bytes is the most a BIFF8 record may hold. Longer data would need CONTINUE records, which
// are not built here, so a large Sst ends in this exception.
std::string Registro(std::uint16_t tipo, const std::string& datos) {
    if (datos.size() > 8224)
        throw std::logic_error("registro demasiado largo");
    return U16(tipo) + U16(static_cast<std::uint16_t>(datos.size())) + datos;
}

namespace {

// One character above U+00FF makes the whole text two bytes per character: "ñ" alone stays narrow,
// but adding "–" widens both. `ancho` is an output, and the caller must write it as the options
// byte.
std::string Caracteres(const std::u16string& texto, bool& ancho) {
    ancho = false;
    for (const char16_t c : texto)
        ancho = ancho || c > 0xFF;
    std::string bytes;
    for (const char16_t c : texto) {
        bytes += ancho ? U16(c) : U8(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

std::string Celda(std::uint16_t fila, std::uint16_t columna, std::uint16_t xf) {
    return U16(fila) + U16(columna) + U16(xf);
}

}  // namespace

std::string TextoUnicode(const std::u16string& texto) {
    bool ancho;
    const std::string bytes = Caracteres(texto, ancho);
    // The count is in UTF-16 units, not bytes, so a wide text of 3 units has count 3 and 6 bytes
    // of characters.
    return U16(static_cast<std::uint16_t>(texto.size())) + U8(ancho ? 1 : 0) + bytes;
}

std::string Bof(std::uint16_t tipo, std::uint16_t version) {
    return Registro(0x0809, U16(version) + U16(tipo) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(0));
}

std::string Eof() {
    return Registro(0x000A, "");
}

std::string Numero(std::uint16_t fila, std::uint16_t columna, double valor, std::uint16_t xf) {
    return Registro(0x0203, Celda(fila, columna, xf) + Doble(valor));
}

std::string Rk(std::uint16_t fila, std::uint16_t columna, std::uint32_t rk, std::uint16_t xf) {
    return Registro(0x027E, Celda(fila, columna, xf) + U32(rk));
}

std::string TextoSst(std::uint16_t fila, std::uint16_t columna, std::uint32_t indice) {
    return Registro(0x00FD, Celda(fila, columna, 0) + U32(indice));
}

std::string Etiqueta(std::uint16_t fila, std::uint16_t columna, const std::u16string& texto) {
    return Registro(0x0204, Celda(fila, columna, 0) + TextoUnicode(texto));
}

std::string BoolErr(std::uint16_t fila, std::uint16_t columna, std::uint8_t valor, bool error) {
    return Registro(0x0205, Celda(fila, columna, 0) + U8(valor) + U8(error ? 1 : 0));
}

// `resultado` must be exactly eight bytes, as ResultadoNumero and ResultadoEspecial return; any
// other length shifts the fields after it.
std::string Formula(std::uint16_t fila, std::uint16_t columna, const std::string& resultado,
                    std::uint16_t xf) {
    // Result, flags, chn, then a formula of one token (ptgInt 1).
    return Registro(0x0006, Celda(fila, columna, xf) + resultado + U16(0) + U32(0) + U16(3) +
                                U8(0x1E) + U16(1));
}

std::string ResultadoNumero(double valor) {
    return Doble(valor);
}

// The closing 0xFFFF marks the eight bytes as something other than a number. A cached TRUE, (1,
// 1), gives 01 00 01 00 00 00 FF FF.
std::string ResultadoEspecial(std::uint8_t tipo, std::uint8_t valor) {
    return U8(tipo) + U8(0) + U8(valor) + U8(0) + U16(0) + U16(0xFFFF);
}

// Belongs right after the Formula whose special result is of type 0, since that formula carries no
// text itself.
std::string Cadena(const std::u16string& texto) {
    return Registro(0x0207, TextoUnicode(texto));
}

std::string Xf(std::uint16_t formato) {
    return Registro(0x00E0, U16(0) + U16(formato) + std::string(16, '\0'));
}

std::string Formato(std::uint16_t id, const std::u16string& codigo) {
    return Registro(0x041E, U16(id) + TextoUnicode(codigo));
}

// The total and the unique count are written equal. TextoSst refers to these texts by position,
// from 0.
std::string Sst(const std::vector<std::u16string>& textos) {
    std::string datos = U32(static_cast<std::uint32_t>(textos.size())) +
                        U32(static_cast<std::uint32_t>(textos.size()));
    for (const auto& t : textos)
        datos += TextoUnicode(t);
    return Registro(0x00FC, datos);
}

// Each BOUNDSHEET holds the offset of its sheet's BOF from the start of the stream, yet precedes
// all the sheets. The size of the global part is therefore worked out first, which is possible
// because one-letter names make each of these records 13 bytes.
std::string Libro(const std::vector<std::string>& globales, const std::vector<HojaPrueba>& hojas,
                  std::uint16_t version) {
    std::string cabeza = Bof(0x0005, version);
    for (const auto& r : globales)
        cabeza += r;
    std::size_t largoHojas = 0;
    for (std::size_t i = 0; i < hojas.size(); ++i) {
        largoHojas += 4 + 4 + 1 + 1 + 3;  // header, offset, state, type, one-letter name
    }
    // Offset of the first sheet: with no globals and one sheet, 20 bytes of BOF + 13 + 4 = 37. The
    // 13 must follow any change to the record written below.
    std::size_t posicion = cabeza.size() + largoHojas + 4;  // + EOF
    std::string cuerpos;
    for (std::size_t i = 0; i < hojas.size(); ++i) {
        std::string cuerpo = Bof(hojas[i].tipoBof, version);
        for (const auto& r : hojas[i].registros)
            cuerpo += r;
        cuerpo += Eof();
        cabeza += Registro(0x0085, U32(static_cast<std::uint32_t>(posicion)) + U8(0) +
                                       U8(hojas[i].tipoHoja) + U8(1) + U8(0) +
                                       U8(static_cast<std::uint8_t>('A' + i)));
        posicion += cuerpo.size();
        cuerpos += cuerpo;
    }
    return cabeza + Eof() + cuerpos;
}

std::string LibroSimple(const std::vector<std::string>& celdas,
                        const std::vector<std::string>& globales) {
    std::vector<std::string> g;
    // These take XF indexes 0 to 15, so the first Xf passed in `globales` is index 16 for the
    // cells that use it.
    for (int i = 0; i < 16; ++i)
        g.push_back(Xf(0));
    g.insert(g.end(), globales.begin(), globales.end());
    return Libro(g, {HojaPrueba{0, 0x0010, celdas}});
}

namespace {

constexpr std::uint32_t kFin = 0xFFFFFFFE;
constexpr std::uint32_t kLibre = 0xFFFFFFFF;

// Cuts data into sectors of one size, for ordinary and mini sectors alike. The caller owns the
// table and the area, and both must grow only together, because the table's length is taken as the
// number of the next sector.
class Sectores {
  public:
    explicit Sectores(std::size_t tamano) : tamano_(tamano) {}

    std::uint32_t Agregar(const std::string& datos, std::vector<std::uint32_t>& tabla,
                          std::string& area) const {
        // Empty data takes no sector, and its start is already the end-of-chain mark.
        if (datos.empty())
            return kFin;
        const auto primero = static_cast<std::uint32_t>(tabla.size());
        const std::size_t n = (datos.size() + tamano_ - 1) / tamano_;
        for (std::size_t i = 0; i < n; ++i) {
            // Sectors are consecutive, so each entry names the next one. 1000 bytes in sectors of
            // 64 give 16 entries, the last being kFin, and 1024 padded bytes.
            tabla.push_back(i + 1 < n ? primero + static_cast<std::uint32_t>(i) + 1 : kFin);
        }
        std::string relleno = datos;
        relleno.resize(n * tamano_, '\0');
        area += relleno;
        return primero;
    }

  private:
    std::size_t tamano_;
};

// Builds one 128-byte directory entry; InicioDeEntrada relies on that size and on the start sector
// being at byte 116. Names may have at most 31 characters, as the 64 bytes include a terminator.
std::string Entrada(const std::u16string& nombre, std::uint8_t tipo, std::uint32_t derecha,
                    std::uint32_t hijo, std::uint32_t inicio, std::uint32_t tamano) {
    std::string e;
    for (const char16_t c : nombre)
        e += U16(c);
    e.resize(64, '\0');
    // Length in bytes with the terminator: "Root Entry" gives 22.
    e += U16(static_cast<std::uint16_t>((nombre.size() + 1) * 2));
    e += U8(tipo) + U8(1);
    e += U32(kLibre) + U32(derecha) + U32(hijo);
    e += std::string(16 + 4 + 16, '\0');
    e += U32(inicio) + U32(tamano) + U32(0);
    return e;
}

}  // namespace

std::string Compuesto(const std::vector<std::pair<std::string, std::string>>& flujos,
                      std::uint32_t tamanoSector) {
    const std::uint32_t porSector = tamanoSector / 4;
    std::vector<std::uint32_t> fat;
    std::string area;
    std::vector<std::uint32_t> miniFat;
    std::string mini;
    const Sectores grandes(tamanoSector);
    const Sectores chicos(64);

    std::vector<std::uint32_t> inicios;
    for (const auto& [nombre, datos] : flujos) {
        // The limit must equal the 4096 written in the header, because a reader picks the table to
        // follow from the stream's size.
        inicios.push_back(datos.size() < 4096 ? chicos.Agregar(datos, miniFat, mini)
                                              : grandes.Agregar(datos, fat, area));
    }
    // The mini stream is itself stored in ordinary sectors, with the root entry pointing to it, so
    // it can only be placed once every small stream has been added.
    const std::uint32_t inicioMini = grandes.Agregar(mini, fat, area);
    std::string bytesMiniFat;
    for (const auto v : miniFat)
        bytesMiniFat += U32(v);
    const std::uint32_t inicioMiniFat = grandes.Agregar(bytesMiniFat, fat, area);
    const auto sectoresMiniFat =
        static_cast<std::uint32_t>((bytesMiniFat.size() + tamanoSector - 1) / tamanoSector);

    std::string directorio = Entrada(u"Root Entry", 5, kLibre, flujos.empty() ? kLibre : 1,
                                     inicioMini, static_cast<std::uint32_t>(mini.size()));
    for (std::size_t i = 0; i < flujos.size(); ++i) {
        // Each byte becomes one UTF-16 unit, so stream names must be ASCII.
        std::u16string nombre(flujos[i].first.begin(), flujos[i].first.end());
        // Entries hang from one another as right siblings in argument order: with two streams,
        // entry 1 leads to 2, and 2 to none.
        const std::uint32_t derecha =
            i + 1 < flujos.size() ? static_cast<std::uint32_t>(i + 2) : kLibre;
        directorio += Entrada(nombre, 2, derecha, kLibre, inicios[i],
                              static_cast<std::uint32_t>(flujos[i].second.size()));
    }
    const std::uint32_t inicioDirectorio = grandes.Agregar(directorio, fat, area);

    // The FAT describes itself: its sectors go last and are marked as FAT sectors; past 109 of
    // them the header's list goes on in DIFAT sectors (a sector's entries less one, and a link).
    std::uint32_t sectoresFat = 1;
    std::uint32_t sectoresDifat = 0;
    // FAT and DIFAT sectors also need entries in the FAT, so the count grows until everything
    // fits. For 17580 data sectors of 512 bytes, 138 FAT sectors offer 17664 entries for 17719
    // needed; 139 offer 17792 for 17720.
    for (;;) {
        sectoresDifat =
            sectoresFat > 109 ? (sectoresFat - 109 + porSector - 2) / (porSector - 1) : 0;
        if (fat.size() + sectoresFat + sectoresDifat <= sectoresFat * porSector)
            break;
        ++sectoresFat;
    }
    const auto primerFat = static_cast<std::uint32_t>(fat.size());
    for (std::uint32_t i = 0; i < sectoresFat; ++i)
        fat.push_back(0xFFFFFFFD);
    const auto primerDifat = static_cast<std::uint32_t>(fat.size());
    for (std::uint32_t i = 0; i < sectoresDifat; ++i)
        fat.push_back(0xFFFFFFFC);
    // Free entries complete the last FAT sector, so that what follows in the area starts on a
    // sector boundary.
    fat.resize(sectoresFat * porSector, kLibre);
    for (const auto v : fat)
        area += U32(v);
    for (std::uint32_t d = 0; d < sectoresDifat; ++d) {
        for (std::uint32_t i = 0; i + 1 < porSector; ++i) {
            // With 512-byte sectors, the first DIFAT sector lists FAT sectors 109 to 235 and the
            // second starts at 236.
            const std::uint32_t n = 109 + d * (porSector - 1) + i;
            area += U32(n < sectoresFat ? primerFat + n : kLibre);
        }
        area += U32(d + 1 < sectoresDifat ? primerDifat + d + 1 : kFin);
    }

    std::string cabecera = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    cabecera += std::string(16, '\0');
    const bool version4 = tamanoSector == 4096;
    // Sizes are written as powers of two: 9 or 12 for ordinary sectors, 6 for the 64-byte mini
    // ones.
    cabecera += U16(0x003E) + U16(version4 ? 4 : 3) + U16(0xFFFE) + U16(version4 ? 12 : 9) +
                U16(6) + std::string(6, '\0');
    // The number of directory sectors is given only in version 4; version 3 requires 0.
    cabecera +=
        U32(version4
                ? static_cast<std::uint32_t>((directorio.size() + tamanoSector - 1) / tamanoSector)
                : 0) +
        U32(sectoresFat) + U32(inicioDirectorio) + U32(0) + U32(4096);
    cabecera += U32(miniFat.empty() ? kFin : inicioMiniFat) + U32(sectoresMiniFat);
    cabecera += U32(sectoresDifat > 0 ? primerDifat : kFin) + U32(sectoresDifat);
    for (std::uint32_t i = 0; i < 109; ++i) {
        cabecera += U32(i < sectoresFat ? primerFat + i : kLibre);
    }
    cabecera.resize(tamanoSector, '\0');  // version 4: the header sector is 4096 bytes
    return cabecera + area;
}

// Works only on 512-byte-sector files whose FAT sectors are consecutive, as Compuesto writes them.
// With the FAT at sector 11, the entry of sector 3 is at 12 * 512 + 12 = 6156.
void CambiarFat(std::string& archivo, std::uint32_t sector, std::uint32_t valor) {
    const std::uint32_t primerFat =
        static_cast<std::uint8_t>(archivo[76]) | (static_cast<std::uint8_t>(archivo[77]) << 8) |
        (static_cast<std::uint8_t>(archivo[78]) << 16) |
        (static_cast<std::uint32_t>(static_cast<std::uint8_t>(archivo[79])) << 24);
    const std::size_t pos = (primerFat + 1u) * 512u + sector * 4u;
    archivo.replace(pos, 4, U32(valor));
}

// Assumes 512-byte sectors too, and does not check that the entry exists.
std::uint32_t InicioDeEntrada(const std::string& archivo, std::uint32_t entrada) {
    auto leer = [&](std::size_t pos) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(archivo[pos])) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(archivo[pos + 1])) << 8) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(archivo[pos + 2])) << 16) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(archivo[pos + 3])) << 24);
    };
    // Test files keep the directory in one sector.
    const std::uint32_t directorio = leer(48);
    return leer((directorio + 1u) * 512u + entrada * 128u + 116u);
}

}  // namespace prueba_xls
