#pragma once

#ifdef _WIN32

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace manifiesto::prueba {

// Holds a file open without sharing it, as a spreadsheet program holds the workbook it edits:
// every other open fails with a sharing violation until the object goes.
class ArchivoBloqueado {
  public:
    explicit ArchivoBloqueado(const std::filesystem::path& ruta)
        : manejador_(CreateFileW(ruta.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (manejador_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("CreateFileW");
    }
    ~ArchivoBloqueado() { CloseHandle(manejador_); }
    ArchivoBloqueado(const ArchivoBloqueado&) = delete;
    ArchivoBloqueado& operator=(const ArchivoBloqueado&) = delete;

  private:
    HANDLE manejador_;
};

}  // namespace manifiesto::prueba

#endif
