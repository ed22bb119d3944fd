#pragma once

#include <istream>

namespace manifiesto {

// Whether an OLE compound file holds an "EncryptedPackage" stream: how Office stores a
// password-protected .xlsx. Looks for the directory entry itself (name, name length, stream
// type at the 128-byte slots after the header), not for the text anywhere in the file.
bool TienePaqueteCifrado(std::istream& archivo);

}  // namespace manifiesto
