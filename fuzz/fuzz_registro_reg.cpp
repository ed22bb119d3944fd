// The settings file: any text it reads, once a value is set in it and it is written out, reads
// back with every other key and value as before, the set value as given, and the same bytes
// when written again.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "base/error.h"
#include "base/utf8.h"
#include "platform/documento_reg.h"

namespace {

using manifiesto::DocumentoReg;

// Names and keys are UTF-8, as the store holds them, and hold no line end, which no line of
// the format can.
std::string SinFinesDeLinea(const std::string& bytes) {
    std::string texto = manifiesto::Utf16AUtf8(manifiesto::Utf8AUtf16(bytes));
    for (char& c : texto)
        if (c == '\r' || c == '\n')
            c = ' ';
    return texto;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    FuzzedDataProvider entrada(datos, tamano);
    const bool otraClave = entrada.ConsumeBool();
    std::string subclave = SinFinesDeLinea(entrada.ConsumeRandomLengthString(16));
    const std::string nombre = SinFinesDeLinea(entrada.ConsumeRandomLengthString(16));
    // Text as the registry holds it: UTF-8, which every encoding of the file can carry, up to
    // its first NUL, where a REG_SZ ends.
    std::string texto =
        manifiesto::Utf16AUtf8(manifiesto::Utf8AUtf16(entrada.ConsumeRandomLengthString(64)));
    texto = texto.substr(0, texto.find('\0'));
    const std::string archivo = entrada.ConsumeRemainingBytesAsString();

    std::string ruta = "HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN";
    if (otraClave) {
        // A key of any name, but one that stays a key: no "]" that would end its line early.
        for (char& c : subclave)
            if (c == ']')
                c = '_';
        ruta = "HKEY_CURRENT_USER\\" + subclave;
    }

    DocumentoReg documento;
    try {
        documento = DocumentoReg::Interpretar(archivo, "registry.reg");
    } catch (const manifiesto::Error&) {
        return 0;  // not a registry export: the store refuses it and writes nothing
    }
    auto esperado = documento.Valores();
    documento.PonerTexto(ruta, nombre, texto);
    esperado[DocumentoReg::NombreClave(ruta)][DocumentoReg::NombreValor(nombre)] = {
        manifiesto::ValorRegistro::Tipo::Texto, texto};
    const std::string bytes = documento.Bytes();
    const DocumentoReg releido = DocumentoReg::Interpretar(bytes, "registry.reg");
    if (releido.Valores() != esperado)
        __builtin_trap();
    if (releido.Bytes() != bytes)
        __builtin_trap();
    return 0;
}
