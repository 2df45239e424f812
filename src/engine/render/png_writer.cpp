/*
 * Converts between RGBA8 pixels held bottom row first and PNG data. Writing goes through libpng's
 * row-by-row interface into a temporary file, which takes the target name only after the data is
 * encoded and the file is closed. Reading, from a file or from memory, uses libpng's simplified
 * interface: begin parses the header, the caller picks the output format, and finish decodes
 * straight into a new Texture. Failures come back as false or nullptr with a message in the
 * caller's error string.
 */
#include "engine/render/png_writer.h"

#include <png.h>

#include <cstdio>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Kept apart so that no local changes between setjmp and a libpng error's longjmp.
bool writeRows(png_structp png, png_infop info, std::FILE* fp, int width, int height,
               const std::uint8_t* rgba) {
    // A libpng error jumps back to this point with a nonzero value, so a failure in any call below
    // turns into a false return. It has to come before those calls.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // PNG stores the top row first while the buffer starts at the bottom, so rows go out from the
    // last to the first: for a height of 3 the order is 2, 1, 0.
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * stride));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "empty picture";
        return false;
    }
    // Written beside the target and renamed at the end, so a failed write leaves an earlier
    // picture under the target name untouched.
    auto tmp = file;
    tmp += ".tmp";
    std::FILE* fp = std::fopen(tmp.c_str(), "wb");
    if (!fp) {
        error = "cannot open " + tmp.string() + " for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Short-circuits, so writeRows runs only with both libpng structures created.
    const bool ok = png && info && writeRows(png, info, fp, width, height, rgba);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing flushes buffered data, so a full disk may only show up here; its result counts as
    // much as the encoding's.
    const bool closed = std::fclose(fp) == 0;
    std::error_code ec;
    if (!ok || !closed) {
        std::filesystem::remove(tmp, ec);
        error = "writing " + file.string() + " failed";
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        error = "cannot move the picture to " + file.string();
        return false;
    }
    return true;
}

bool writePng(const std::filesystem::path& file, const Texture& t, std::string& error) {
    return writePng(file, t.width, t.height, t.rgba.data(), error);
}

std::shared_ptr<Texture> readPng(const std::filesystem::path& file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = "cannot read " + file.string() + ": " + image.message;
        return nullptr;
    }
    // Must be set between begin and finish: libpng then converts greyscale, palette or 16-bit
    // pictures to four bytes per pixel, the layout of the Texture's buffer.
    image.format = PNG_FORMAT_RGBA;
    auto tex = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    // A negative row stride makes libpng store the bottom row first.
    if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), -static_cast<png_int_32>(image.width * 4),
                               nullptr)) {
        error = "cannot decode " + file.string() + ": " + image.message;
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

std::shared_ptr<Texture> decodePng(const std::string& bytes, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a PNG picture: ") + image.message;
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // A picture larger than any avatar is refused before its pixels are allocated.
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        error = "picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) + " refused";
        // The read state is released by hand because this path never reaches the finish call.
        png_image_free(&image);
        return nullptr;
    }
    // With both sides capped at 4096, a row takes at most 16384 bytes and the whole buffer at most
    // 64 MiB.
    auto tex = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), -static_cast<png_int_32>(image.width * 4),
                               nullptr)) {
        error = std::string("cannot decode the picture: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

}  // namespace engine
