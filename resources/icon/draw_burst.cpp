// Draws the program's icon: a burst of bright lines crossing near the
// centre on a transparent ground, 32x32, written as a PAM image (RGBA) on
// standard output. tools/make-icon turns it into the .ico.
//
//   draw_burst                     the 32x32 PAM
//   draw_burst png SIZE            PNG, the same pixels enlarged SIZE/32 times
//   draw_burst png SIZE maskable   PNG on black, the drawing inside the
//                                  central circle of 80% (a maskable icon's
//                                  safe zone)
//
// The PNGs go through libpng with every setting that shapes their bytes
// fixed, so they come out the same byte for byte on every run.
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 32;
unsigned char image[kSize][kSize][4];  // RGBA, all transparent

struct Colour { unsigned char r, g, b; };
constexpr Colour kColours[6] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

void Plot(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    image[y][x][0] = c.r;
    image[y][x][1] = c.g;
    image[y][x][2] = c.b;
    image[y][x][3] = 255;
}

// Bresenham, both ends drawn.
void Line(int x0, int y0, int x1, int y1, Colour c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Plot(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// libpng's errors end the program: there is nothing to recover, and no
// longjmp across our frames.
void PngError(png_structp, png_const_charp message) {
    std::fprintf(stderr, "draw_burst: libpng: %s\n", message);
    std::exit(1);
}

void PngWarning(png_structp, png_const_charp message) {
    std::fprintf(stderr, "draw_burst: libpng: %s\n", message);
}

// The icon at size x size, each of its pixels a square of scale x scale,
// its top left corner at (offset, offset), written on standard output; a
// palette image, index 0 the ground (clear, or black when opaque).
bool WritePng(int size, int scale, int offset, bool opaque) {
    std::vector<png_color> palette = {{0, 0, 0}};
    std::vector<unsigned char> index(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (image[y][x][3] == 0) continue;
            const png_color c = {image[y][x][0], image[y][x][1], image[y][x][2]};
            size_t k = 1;
            while (k < palette.size() &&
                   (palette[k].red != c.red || palette[k].green != c.green || palette[k].blue != c.blue))
                ++k;
            if (k == palette.size()) palette.push_back(c);
            index[y * kSize + x] = static_cast<unsigned char>(k);
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_init_io(png, stdout);
    // Everything that shapes the bytes is fixed here rather than left to
    // libpng's defaults; no time, text or other chunk is written.
    png_set_compression_level(png, Z_BEST_COMPRESSION);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_mem_level(png, 9);
    png_set_compression_window_bits(png, 15);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // repeats are the deflater's
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_byte clear = 0;
    if (!opaque) png_set_tRNS(png, info, &clear, 1, nullptr);  // index 0 clear, the rest opaque
    png_write_info(png, info);
    std::vector<unsigned char> row(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int sx = x - offset, sy = y - offset;
            const bool inside = sx >= 0 && sy >= 0 && sx < kSize * scale && sy < kSize * scale;
            row[x] = inside ? index[(sy / scale) * kSize + sx / scale] : 0;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// The largest enlargement that keeps every lit pixel, corners and all,
// within the circle of 40% of the size round the centre.
int SafeScale(int size) {
    const double limit = 0.4 * size;
    for (int scale = size / kSize; scale > 1; --scale) {
        const double half = kSize * scale / 2.0;
        bool fits = true;
        for (int y = 0; y < kSize && fits; ++y) {
            for (int x = 0; x < kSize && fits; ++x) {
                if (image[y][x][3] == 0) continue;
                for (int cy = y; cy <= y + 1 && fits; ++cy)
                    for (int cx = x; cx <= x + 1 && fits; ++cx) {
                        const double dx = cx * scale - half, dy = cy * scale - half;
                        fits = dx * dx + dy * dy <= limit * limit;
                    }
            }
        }
        if (fits) return scale;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Twelve strings, two per colour, each from one edge to the opposite
    // one, passing a pixel or two beside the centre so the crossing looks
    // woven rather than a single point.
    struct Segment { int x0, y0, x1, y1; };
    const Segment segments[12] = {
        {1, 4, 30, 27},  {4, 1, 27, 30},  {30, 4, 1, 27},  {27, 1, 4, 30},
        {0, 15, 31, 17}, {15, 0, 17, 31}, {0, 10, 31, 21}, {10, 0, 21, 31},
        {31, 10, 0, 21}, {21, 0, 10, 31}, {2, 22, 29, 9},  {9, 2, 22, 29},
    };
    for (int i = 0; i < 12; ++i) {
        const Segment& s = segments[i];
        Line(s.x0, s.y0, s.x1, s.y1, kColours[i % 6]);
    }
    if (argc >= 3 && std::strcmp(argv[1], "png") == 0) {
        const int size = std::atoi(argv[2]);
        const bool maskable = argc >= 4 && std::strcmp(argv[3], "maskable") == 0;
        if (size < kSize || size % kSize != 0 || size > 4096) {
            std::fprintf(stderr, "draw_burst: the size is a multiple of %d up to 4096\n", kSize);
            return 2;
        }
        const int scale = maskable ? SafeScale(size) : size / kSize;
        const int offset = (size - kSize * scale) / 2;
        return WritePng(size, scale, offset, maskable) ? 0 : 1;
    }
    std::printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", kSize,
                kSize);
    std::fwrite(image, 1, sizeof image, stdout);
    return 0;
}
