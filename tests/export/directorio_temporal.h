/*
 * Gives a test a directory of its own, with byte-exact writing, reading and listing of the files
 * in it.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace manifiesto::prueba {

// A fresh directory under the system's temporary one, removed with everything in it.
class DirectorioTemporal {
  public:
    DirectorioTemporal() {
        // Two random numbers make a clash of names unlikely; create_directories would not complain
        // about a folder that already exists.
        std::random_device azar;
        ruta_ = std::filesystem::temp_directory_path() /
                ("manifiesto-export-" + std::to_string(azar()) + std::to_string(azar()));
        std::filesystem::create_directories(ruta_);
    }
    ~DirectorioTemporal() {
        // With an error_code a failed removal does not throw, which in a destructor would end the
        // program.
        std::error_code ignorado;
        std::filesystem::remove_all(ruta_, ignorado);
    }
    // A copy would delete the directory while the other object still uses it.
    DirectorioTemporal(const DirectorioTemporal&) = delete;
    DirectorioTemporal& operator=(const DirectorioTemporal&) = delete;

    const std::filesystem::path& Ruta() const { return ruta_; }
    std::string Texto() const { return ruta_.string(); }

    void Escribir(const std::string& nombre, const std::string& bytes) const {
        std::ofstream(ruta_ / nombre, std::ios::binary) << bytes;
    }
    std::string Leer(const std::string& nombre) const {
        // A missing file reads as empty, so check Nombres to tell them apart.
        std::ifstream archivo(ruta_ / nombre, std::ios::binary);
        return {std::istreambuf_iterator<char>(archivo), {}};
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

}  // namespace manifiesto::prueba
