// PNG files of pictures: screenshots of the window and dumps of the pictures made in code.
// Any thread; returns false with `error` set when the file cannot be written (nothing is left behind).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/sprite.h"

namespace engine {

// Writes RGBA8 rows, bottom row first (the GL and Texture order), as a top-down PNG.
bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgbaBottomUp,
              std::string& error);
bool writePng(const std::filesystem::path& file, const Texture& texture, std::string& error);

// Reads a PNG into a texture (rows bottom to top); nullptr with `error` on failure.
std::shared_ptr<Texture> readPng(const std::filesystem::path& file, std::string& error);
// The same from PNG file bytes in memory (a downloaded picture).
std::shared_ptr<Texture> decodePng(const std::string& bytes, std::string& error);

}  // namespace engine
