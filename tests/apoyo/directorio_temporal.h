#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace manifiesto::prueba {

// A fresh folder under the system's temporary folder, removed with everything in it.
class DirectorioTemporal {
  public:
    DirectorioTemporal() {
        const auto base = std::filesystem::temp_directory_path();
        for (unsigned intento = 0;; ++intento) {
            ruta_ = base / ("manifiesto-prueba-" + std::to_string(std::random_device{}()) + "-" +
                            std::to_string(intento));
            if (std::filesystem::create_directory(ruta_))
                break;
        }
    }
    ~DirectorioTemporal() {
        std::error_code error;
        std::filesystem::remove_all(ruta_, error);
    }
    DirectorioTemporal(const DirectorioTemporal&) = delete;
    DirectorioTemporal& operator=(const DirectorioTemporal&) = delete;

    const std::filesystem::path& Ruta() const { return ruta_; }
    std::string Texto() const { return ruta_.string(); }
    // The path of a name inside the folder, as text.
    std::string Archivo(std::string_view nombre) const { return (ruta_ / nombre).string(); }

    std::filesystem::path Escribir(std::string_view nombre, std::string_view bytes) const {
        const auto archivo = ruta_ / nombre;
        std::ofstream(archivo, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return archivo;
    }

    std::string Leer(std::string_view nombre) const {
        std::ifstream archivo(ruta_ / nombre, std::ios::binary);
        return {std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>()};
    }

    std::set<std::string> Nombres() const {
        std::set<std::string> nombres;
        for (const auto& entrada : std::filesystem::directory_iterator(ruta_))
            nombres.insert(entrada.path().filename().string());
        return nombres;
    }

  private:
    std::filesystem::path ruta_;
};

// A fresh folder named `nombre` that lasts until the test program ends, for tests that pass
// paths around rather than keep a DirectorioTemporal alive.
inline std::filesystem::path CarpetaTemporal(const std::string& nombre) {
    static std::vector<std::unique_ptr<DirectorioTemporal>> carpetas;  // removed at exit
    carpetas.push_back(std::make_unique<DirectorioTemporal>());
    const auto carpeta = carpetas.back()->Ruta() / nombre;
    std::filesystem::create_directories(carpeta);
    return carpeta;
}

// The whole file at a path, or nothing when it cannot be read.
inline std::string LeerArchivo(const std::filesystem::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>()};
}

// Makes a folder the current directory for one test and goes back afterwards.
class EnDirectorio {
  public:
    explicit EnDirectorio(const std::filesystem::path& ruta)
        : antes_(std::filesystem::current_path()) {
        std::filesystem::current_path(ruta);
    }
    ~EnDirectorio() {
        std::error_code error;
        std::filesystem::current_path(antes_, error);
    }
    EnDirectorio(const EnDirectorio&) = delete;
    EnDirectorio& operator=(const EnDirectorio&) = delete;

  private:
    std::filesystem::path antes_;
};

}  // namespace manifiesto::prueba
