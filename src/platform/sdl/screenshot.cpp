/*
 * Copies the GL back buffer into a top-down RGB image and writes such images as PNG; read before
 * the buffer swap, which leaves the back buffer undefined.
 */
#include "platform/sdl/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb_image_write.h>

#include "platform/gl/gl.h"

namespace platform::sdl {

Image ReadBackBuffer(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glReadBuffer(GL_BACK);
    // Rows must be packed tightly: at GL's default alignment of 4, a width of 5 would take 16
    // bytes a row, not 15, and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgb.resize(bottomUp.size());
    // GL's first row is the bottom one: with height 3, y = 0 copies row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgb[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    return image;
}

// `why` must not be null, as each failure writes to it.
bool WritePng(const Image& image, const std::string& path, std::string* why) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
        *why = "no picture to write to " + path;
        return false;
    }
    // stb reports only success, so look for the usual reason (the folder or the file cannot be written)
    // first.
    if (FILE* probe = std::fopen(path.c_str(), "wb")) {
        // Opening with "wb" has already emptied an existing file here.
        std::fclose(probe);
    } else {
        *why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        *why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform::sdl
