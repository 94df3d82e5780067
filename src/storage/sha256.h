// SHA-256 of a byte string, as lower-case hex: the name a picture's file is kept under, so the same
// image pasted twice, or on two computers, is one file.
#pragma once

#include <span>
#include <string>

namespace sorvel::storage {

std::string Sha256Hex(std::span<const unsigned char> bytes);

}  // namespace sorvel::storage
