/*
 * Gives a test its own folder on disk for as long as the object lives, with helpers that build
 * paths in it and write or read whole files as raw bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace prueba_xls {

// A fresh folder under the system's temporary folder, removed with everything in it.
class CarpetaTemporal {
  public:
    CarpetaTemporal() {
        const auto base = std::filesystem::temp_directory_path();
        for (unsigned intento = 0;; ++intento) {
            ruta_ = base / ("manifiesto-xls-" + std::to_string(std::random_device{}()) + "-" +
                            std::to_string(intento));
            // False means the name is already taken, so the next attempt tries another; other
            // failures throw and end the loop.
            if (std::filesystem::create_directory(ruta_))
                break;
        }
    }
    ~CarpetaTemporal() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(ruta_, error);
    }
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    std::string Ruta(std::string_view nombre) const { return (ruta_ / nombre).string(); }

    std::string Escribir(std::string_view nombre, std::string_view bytes) const {
        const std::string ruta = Ruta(nombre);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(ruta, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return ruta;
    }

    static std::string Leer(const std::string& ruta) {
        std::ifstream archivo(ruta, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(archivo), {});
    }

  private:
    std::filesystem::path ruta_;
};

}  // namespace prueba_xls
