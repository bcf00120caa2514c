#pragma once
// Reading the frame back and saving it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows from the TOP, 3 bytes a pixel
};

// The back buffer of the current GL context, width x height pixels, rows flipped to run from the top.
Image ReadBackBuffer(int width, int height);

// Writes `image` as an RGB PNG; false with `why` set when it cannot. The same pixels give the same bytes.
bool WritePng(const Image& image, const std::string& path, std::string* why);

}  // namespace platform::sdl
