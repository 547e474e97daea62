// Writes the README's moving picture: the first TICKS ticks of the
// animation from SEED at WIDTH x HEIGHT, drawn by the core's pixel line
// surface (GDI's exact pixels), as an animated GIF, one frame a tick, sped
// up. The same arguments give the same bytes: the encoder is this file's.
//
//   make_animation OUT.gif [WIDTH HEIGHT TICKS SEED]   (800 600 40 946684800)
//
// Frame 1 is the whole picture after the first tick; each later frame holds
// only the box of pixels its tick changed, the rest transparent over the
// frame before. Each frame takes 0.2 s, the last 3 s; the picture loops.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "animation/animation_tick.h"
#include "animation/pixel_line_surface.h"

namespace {

constexpr int kFrameCentiseconds = 20;
constexpr int kLastFrameCentiseconds = 300;

class GifWriter {
public:
    explicit GifWriter(std::FILE* out) : out_(out) {}

    void Byte(int b) { std::fputc(b & 0xFF, out_); }
    void Word(int w) {
        Byte(w);
        Byte(w >> 8);
    }

    // LZW-compresses `indices` (each below 1 << minBits) in the GIF way and
    // writes them as data sub-blocks.
    void Compressed(const std::vector<std::uint8_t>& indices, int minBits) {
        Byte(minBits);
        const int clear = 1 << minBits, end = clear + 1;
        std::vector<std::int16_t> table(4096 * 256);
        int next = 0, bits = 0;
        auto reset = [&] {
            std::fill(table.begin(), table.end(), std::int16_t{-1});
            next = end + 1;
            bits = minBits + 1;
        };
        reset();
        Code(clear, bits);
        int prefix = -1;
        for (const std::uint8_t index : indices) {
            if (prefix < 0) {
                prefix = index;
                continue;
            }
            const std::int16_t found = table[prefix * 256 + index];
            if (found >= 0) {
                prefix = found;
                continue;
            }
            Code(prefix, bits);
            if (next < 4096) {
                table[prefix * 256 + index] = static_cast<std::int16_t>(next);
                // The decoder widens its codes one entry later than we add.
                if (next == (1 << bits) && bits < 12) ++bits;
                ++next;
            } else {
                Code(clear, bits);
                reset();
            }
            prefix = index;
        }
        if (prefix >= 0) Code(prefix, bits);
        Code(end, bits);
        if (bitCount_ > 0) Packed(static_cast<std::uint8_t>(bitBuffer_));
        bitBuffer_ = bitCount_ = 0;
        FlushBlock();
        Byte(0);
    }

private:
    void Code(int code, int bits) {
        bitBuffer_ |= static_cast<std::uint32_t>(code) << bitCount_;
        bitCount_ += bits;
        while (bitCount_ >= 8) {
            Packed(static_cast<std::uint8_t>(bitBuffer_));
            bitBuffer_ >>= 8;
            bitCount_ -= 8;
        }
    }
    void Packed(std::uint8_t b) {
        block_.push_back(b);
        if (block_.size() == 255) FlushBlock();
    }
    void FlushBlock() {
        if (block_.empty()) return;
        Byte(static_cast<int>(block_.size()));
        std::fwrite(block_.data(), 1, block_.size(), out_);
        block_.clear();
    }

    std::FILE* out_;
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::vector<std::uint8_t> block_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: make_animation OUT.gif [WIDTH HEIGHT TICKS SEED]\n");
        return 2;
    }
    const int width = argc == 6 ? std::atoi(argv[2]) : 800;
    const int height = argc == 6 ? std::atoi(argv[3]) : 600;
    const int ticks = argc == 6 ? std::atoi(argv[4]) : 40;
    const auto seed = static_cast<std::uint32_t>(argc == 6 ? std::strtoul(argv[5], nullptr, 10)
                                                           : 946684800ul);
    if (width < 1 || height < 1 || width > 4096 || height > 4096 || ticks < 1) {
        std::fprintf(stderr, "make_animation: sizes 1 to 4096, at least one tick\n");
        return 2;
    }

    // Every frame first, to know the palette: black, then the colours as
    // they come (a tick adds one, so 40 ticks stay far below 255).
    const std::size_t area = static_cast<std::size_t>(width) * height;
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<std::uint32_t> pixels(area, 0u);
    AnimationState state;
    RandomSource random;
    Figure figure;
    StartAnimation(state, random, width, height, seed);
    std::vector<std::uint32_t> palette = {0u};
    for (int t = 0; t < ticks; ++t) {
        PixelLineSurface surface(pixels.data(), width, height, width,
                                 PixelLineSurface::Format::kXrgb);
        RunAnimationTick(state, figure, random, surface);
        frames.push_back(pixels);
    }
    auto index = [&](std::uint32_t colour) {
        for (std::size_t i = 0; i < palette.size(); ++i) {
            if (palette[i] == colour) return static_cast<int>(i);
        }
        palette.push_back(colour);
        return static_cast<int>(palette.size() - 1);
    };
    for (const auto& frame : frames) {
        std::uint32_t last = 0;
        for (const std::uint32_t p : frame) {
            if (p != last) index(p);
            last = p;
        }
    }
    if (palette.size() > 255) {
        std::fprintf(stderr, "make_animation: more than 255 colours\n");
        return 1;
    }
    int tableBits = 1;
    while ((1 << tableBits) < static_cast<int>(palette.size()) + 1) ++tableBits;
    const int transparent = (1 << tableBits) - 1;
    const int minBits = tableBits < 2 ? 2 : tableBits;

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    GifWriter gif(out);
    std::fputs("GIF89a", out);
    gif.Word(width);
    gif.Word(height);
    gif.Byte(0x80 | 0x70 | (tableBits - 1));  // a global table, 8-bit colour
    gif.Byte(0);
    gif.Byte(0);
    for (int i = 0; i < (1 << tableBits); ++i) {
        const std::uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0u;
        gif.Byte(static_cast<int>(c >> 16));
        gif.Byte(static_cast<int>(c >> 8));
        gif.Byte(static_cast<int>(c));
    }
    std::fputs("\x21\xFF\x0BNETSCAPE2.0\x03\x01", out);  // loop for ever
    gif.Word(0);
    gif.Byte(0);

    std::vector<std::uint8_t> indices;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const auto& frame = frames[f];
        int left = 0, top = 0, right = width - 1, bottom = height - 1;
        if (f > 0) {  // the box of what this tick changed
            const auto& before = frames[f - 1];
            left = width, top = height, right = -1, bottom = -1;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * width + x;
                    if (frame[i] == before[i]) continue;
                    if (x < left) left = x;
                    if (x > right) right = x;
                    if (y < top) top = y;
                    if (y > bottom) bottom = y;
                }
            }
            if (right < 0) left = top = right = bottom = 0;  // nothing new: one clear pixel
        }
        const int last = f + 1 == frames.size();
        gif.Byte(0x21);
        gif.Byte(0xF9);
        gif.Byte(4);
        gif.Byte((1 << 2) | 1);  // leave the frame in place; a transparent index
        gif.Word(last ? kLastFrameCentiseconds : kFrameCentiseconds);
        gif.Byte(transparent);
        gif.Byte(0);
        gif.Byte(0x2C);
        gif.Word(left);
        gif.Word(top);
        gif.Word(right - left + 1);
        gif.Word(bottom - top + 1);
        gif.Byte(0);
        indices.clear();
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                const bool same = f > 0 && frame[i] == frames[f - 1][i];
                indices.push_back(static_cast<std::uint8_t>(same ? transparent : index(frame[i])));
            }
        }
        gif.Compressed(indices, minBits);
    }
    gif.Byte(0x3B);
    const bool written = std::fflush(out) == 0;
    std::fclose(out);
    return written ? 0 : 1;
}
