#pragma once

#include <cstdio>
#include <memory>

namespace manifiesto {

struct CerrarArchivoC {
    void operator()(std::FILE* archivo) const { std::fclose(archivo); }
};
using ArchivoTemporal = std::unique_ptr<std::FILE, CerrarArchivoC>;

// A file of its own in the system's folder for temporary files, open to write and read back,
// which no name reaches once made and which goes when it is closed or the process ends, however
// it ends: removed at once on POSIX (mkstemp, then unlink), made with FILE_FLAG_DELETE_ON_CLOSE
// on Windows. Throws Error with the system's reason when none can be made.
ArchivoTemporal AbrirArchivoTemporal();

}  // namespace manifiesto
