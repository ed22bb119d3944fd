#include "base/texto.h"

namespace manifiesto {

namespace {
bool EsEspacioOControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}
}  // namespace

std::string Recortar(std::string_view texto) {
    std::size_t inicio = 0;
    std::size_t fin = texto.size();
    while (inicio < fin && EsEspacioOControl(texto[inicio]))
        ++inicio;
    while (fin > inicio && EsEspacioOControl(texto[fin - 1]))
        --fin;
    return std::string(texto.substr(inicio, fin - inicio));
}

std::string MayusculasAscii(std::string_view texto) {
    std::string resultado(texto);
    for (char& c : resultado) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return resultado;
}

}  // namespace manifiesto
