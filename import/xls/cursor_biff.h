#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace manifiesto::xls {

class RegistrosBiff;

// Reads the data of one BIFF record and of the CONTINUE records that carry it on, as one run of
// bytes that knows where each record ends: a string cut by a record boundary resumes in the next
// record after a fresh options byte. Reading past the end throws Error.
class CursorBiff {
  public:
    // The record's data; the CONTINUE records after it come from `registros` (optional) as they
    // are needed.
    CursorBiff(std::string_view datos, RegistrosBiff* registros)
        : segmento_(datos), registros_(registros) {}

    std::uint8_t Byte();
    std::uint16_t U16();
    std::uint32_t U32();
    void Saltar(std::uint64_t bytes);
    bool Fin();

    // A BIFF8 string whose character count (already read) is given: the options byte, the
    // counts of rich-text runs and phonetic data when present, the characters, and then the
    // runs and phonetic data skipped. UTF-8.
    std::string TextoUnicode(std::uint32_t caracteres);
    // BIFF8 XLUnicodeString: a 16-bit count, then as TextoUnicode.
    std::string TextoUnicode16() { return TextoUnicode(U16()); }
    // BIFF5 text: bytes in the workbook's code page (0 = Windows-1252).
    std::string TextoPagina(std::uint32_t bytes, int pagina);

  private:
    bool SiguienteSegmento();

    std::string_view segmento_;
    RegistrosBiff* registros_;
    std::size_t pos_ = 0;
};

// Text from UTF-16 code units with their high bytes (fHighByte) or without them (Latin-1).
void AnadirUtf16(std::string& destino, char16_t unidad, char16_t& sustituto);

}  // namespace manifiesto::xls
