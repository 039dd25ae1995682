/*
 * Samples RGBA pixels as float colours and moves them to and from PNG files through stb, at four
 * bytes a pixel with no padding between rows.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace engine {

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Black();
    // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

Color Image::Average(int x, int y, int radius) const {
    float r = 0, g = 0, b = 0, a = 0;
    int n = 0;
    for (int yy = y - radius; yy <= y + radius; ++yy)
        for (int xx = x - radius; xx <= x + radius; ++xx) {
            // Pixel gives black outside, which would darken averages at the border: radius 1 at
            // corner (0, 0) averages 4 pixels, not 9.
            if (xx < 0 || yy < 0 || xx >= width || yy >= height) continue;
            Color c = Pixel(xx, yy);
            r += c.r, g += c.g, b += c.b, a += c.a;
            ++n;
        }
    if (n == 0) return Color::Black();
    return {r / n, g / n, b / n, a / n};
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    if (image.Empty()) {
        if (error) *error = "the image is empty";
        return false;
    }
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = errno ? std::strerror(errno) : "cannot write the file";
        return false;
    }
    return true;
}

Image ReadPng(const std::string& path) {
    Image img;
    int n = 0;
    // The 4 makes stb convert to RGBA whatever the file holds; n receives the file's own channel
    // count.
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (!data) return {};
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace engine
