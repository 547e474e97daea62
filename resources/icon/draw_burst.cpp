// Draws the program's icon: a burst of bright lines crossing near the
// centre on a transparent ground, 32x32, written as a PAM image (RGBA) on
// standard output. tools/make-icon turns it into the .ico.
#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main() {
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
    std::printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", kSize,
                kSize);
    std::fwrite(image, 1, sizeof image, stdout);
    return 0;
}
