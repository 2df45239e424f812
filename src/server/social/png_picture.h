// Small generated PNG pictures for the social-network emulator's profile pictures: an RGB image in
// stored (uncompressed) deflate blocks, so no compression library is needed. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace brimvale::server::social {

// A `size`×`size` picture: a disc of colour (r, g, b) on a light background, as PNG file bytes.
std::string discPng(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace brimvale::server::social
