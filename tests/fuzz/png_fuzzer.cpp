#include <cstdint>
#include <string>

#include <zlib.h>

#include "runner/errors.h"
#include "runner/files/png_reader.h"

namespace {

/// Without this, next to every mutation would end at its chunk's checksum.
void mendChecksums(std::string& png) {
    constexpr std::size_t signatureSize = 8, fieldSize = 4;
    auto* const bytes = reinterpret_cast<unsigned char*>(png.data());
    for (std::size_t chunk = signatureSize; chunk + 3 * fieldSize <= png.size();) {
        std::size_t length = 0;
        for (std::size_t i = 0; i < fieldSize; ++i) length = length << 8 | bytes[chunk + i];
        const std::size_t checksum = chunk + 2 * fieldSize + length;
        if (checksum + fieldSize > png.size()) return;
        const uLong crc = crc32(0, bytes + chunk + fieldSize, fieldSize + length);
        for (std::size_t i = 0; i < fieldSize; ++i) bytes[checksum + i] = crc >> (24 - 8 * i);
        chunk = checksum + fieldSize;
    }
}

}  // namespace

/// Any bytes are refused, or give a picture that makes a texture map.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string png(data, data + size);
    mendChecksums(png);
    try {
        const Host::BitmapTex map(Vitrane::Runner::parsePng(png));
    } catch (const Vitrane::Runner::InputError&) {
    }
    return 0;
}
