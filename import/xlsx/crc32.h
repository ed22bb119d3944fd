#pragma once

#include <cstddef>
#include <cstdint>

namespace manifiesto::xlsx {

// The CRC-32 of zip archives (zlib's crc32: start from 0, pass the result on for the next bytes).
// Carry-less multiplication folds 64 bytes a step where the processor has it, three times as fast
// as zlib's tables, which do the rest.
std::uint32_t Crc32(std::uint32_t crc, const void* datos, std::size_t largo);

}  // namespace manifiesto::xlsx
