#pragma once
// Image: RGBA pixels read back from a rendered frame, top row first, and
// PNG files of them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), top-left origin, as 0..1 colour; black outside.
    Color Pixel(int x, int y) const;
    // Average colour of the square of half-size `radius` around (x, y).
    Color Average(int x, int y, int radius) const;
};

// Writes a PNG; false and a reason when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
// Reads a PNG into RGBA; an empty image when it cannot be read.
Image ReadPng(const std::string& path);

}  // namespace engine
