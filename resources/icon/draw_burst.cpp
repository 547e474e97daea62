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
// The PNG writer is here so the web page's icons need nothing the build
// lacks, and comes out the same byte for byte on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// Deflate with the fixed Huffman codes and greedy matches: enough for
// enlarged pixel art, whose rows repeat whole.
class BitWriter {
public:
    explicit BitWriter(std::vector<unsigned char>& out) : out_(out) {}
    void Bits(unsigned value, int count) {  // least significant bit first
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    void Code(unsigned code, int length) {  // Huffman codes go most significant bit first
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    void Flush() {
        if (used_ > 0) out_.push_back(static_cast<unsigned char>(byte_));
        byte_ = 0;
        used_ = 0;
    }

private:
    void Bit(unsigned bit) {
        byte_ |= bit << used_;
        if (++used_ == 8) Flush();
    }
    std::vector<unsigned char>& out_;
    unsigned byte_ = 0;
    int used_ = 0;
};

void Literal(BitWriter& w, unsigned value) {
    if (value < 144) w.Code(0x30 + value, 8);
    else if (value < 256) w.Code(0x190 + value - 144, 9);
    else if (value < 280) w.Code(value - 256, 7);
    else w.Code(0xC0 + value - 280, 8);
}

void Match(BitWriter& w, int length, int distance) {
    static const int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                          33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int l = 28;
    while (kLengthBase[l] > length) --l;
    Literal(w, 257 + l);
    w.Bits(length - kLengthBase[l], kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    w.Code(d, 5);
    w.Bits(distance - kDistanceBase[d], d < 4 ? 0 : d / 2 - 1);
}

std::vector<unsigned char> Deflate(const std::vector<unsigned char>& in) {
    constexpr int kWindow = 32768, kMin = 3, kMax = 258, kChain = 64;
    std::vector<unsigned char> out;
    BitWriter w(out);
    w.Bits(1, 1);  // the last block
    w.Bits(1, 2);  // fixed codes
    std::vector<int> head(1 << 16, -1), prev(in.size(), -1);
    const auto hash = [&](size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & 0xFFFF; };
    const auto insert = [&](size_t i) {
        if (i + kMin > in.size()) return;
        const int h = hash(i);
        prev[i] = head[h];
        head[h] = static_cast<int>(i);
    };
    size_t i = 0;
    while (i < in.size()) {
        int best = 0, distance = 0;
        if (i + kMin <= in.size()) {
            int candidate = head[hash(i)];
            for (int n = 0; candidate >= 0 && n < kChain; ++n, candidate = prev[candidate]) {
                if (static_cast<int>(i) - candidate > kWindow) break;
                int length = 0;
                while (length < kMax && i + length < in.size() && in[candidate + length] == in[i + length]) ++length;
                if (length > best) {
                    best = length;
                    distance = static_cast<int>(i) - candidate;
                    if (length == kMax) break;
                }
            }
        }
        if (best >= kMin) {
            Match(w, best, distance);
            for (int k = 0; k < best; ++k) insert(i + k);
            i += best;
        } else {
            Literal(w, in[i]);
            insert(i);
            ++i;
        }
    }
    Literal(w, 256);
    w.Flush();
    return out;
}

uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void Chunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Crc32(&png[start], png.size() - start));
}

// The icon at size x size, each of its pixels a square of scale x scale,
// its top left corner at (offset, offset); a palette image, index 0 the
// ground (clear, or black when opaque).
std::vector<unsigned char> Png(int size, int scale, int offset, bool opaque) {
    std::vector<Colour> palette = {{0, 0, 0}};
    std::vector<unsigned char> index(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (image[y][x][3] == 0) continue;
            size_t k = 1;
            while (k < palette.size() && (palette[k].r != image[y][x][0] || palette[k].g != image[y][x][1] ||
                                          palette[k].b != image[y][x][2]))
                ++k;
            if (k == palette.size()) palette.push_back({image[y][x][0], image[y][x][1], image[y][x][2]});
            index[y * kSize + x] = static_cast<unsigned char>(k);
        }
    }
    std::vector<unsigned char> rows;  // filter 0 for every row: repeats are the deflater's
    rows.reserve(static_cast<size_t>(size) * (size + 1));
    for (int y = 0; y < size; ++y) {
        rows.push_back(0);
        for (int x = 0; x < size; ++x) {
            const int sx = x - offset, sy = y - offset;
            const bool inside = sx >= 0 && sy >= 0 && sx < kSize * scale && sy < kSize * scale;
            rows.push_back(inside ? index[(sy / scale) * kSize + sx / scale] : 0);
        }
    }
    std::vector<unsigned char> zlib = {0x78, 0x01};
    const std::vector<unsigned char> deflated = Deflate(rows);
    zlib.insert(zlib.end(), deflated.begin(), deflated.end());
    uint32_t a = 1, b = 0;
    for (unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(zlib, (b << 16) | a);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(header, size);
    Put32(header, size);
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no interlace
    Chunk(png, "IHDR", header);
    std::vector<unsigned char> plte;
    for (const Colour& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
    Chunk(png, "PLTE", plte);
    if (!opaque) Chunk(png, "tRNS", {0});  // index 0 clear, the rest opaque
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    return png;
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
        const std::vector<unsigned char> png = Png(size, scale, offset, maskable);
        return std::fwrite(png.data(), 1, png.size(), stdout) == png.size() ? 0 : 1;
    }
    std::printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", kSize,
                kSize);
    std::fwrite(image, 1, sizeof image, stdout);
    return 0;
}
