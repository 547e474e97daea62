#include "animation/black_figure_list.h"

#include <algorithm>

namespace {

// Each pixel a listing pass meets: y * width + x. A plain function, not a
// template: the listing runs once per size, and one copy keeps the page's
// module small.
using Visit = void (*)(void* pass, std::int64_t offset);

// A line surface that sets nothing and hands each pixel its lines would set
// to `visit`: the list comes from the DrawFigure that draws the figure.
class VisitingSurface {
public:
    using Pen = std::uint32_t;
    VisitingSurface(std::int32_t width, std::int32_t height, Visit visit, void* pass)
        : lines_(nullptr, width, height, width, PixelLineSurface::Format::kXrgb), visit_(visit),
          pass_(pass) {}
    Pen CreatePen(std::uint32_t colour) const { return colour; }
    Pen SelectPen(Pen pen) const { return pen; }
    void MoveTo(std::int32_t x, std::int32_t y) { lines_.MoveTo(x, y); }
    void LineTo(std::int32_t x, std::int32_t y) {
        lines_.VisitLineTo(x, y, [this](std::int64_t offset) { visit_(pass_, offset); });
    }
    void DeletePen(Pen) const {}

private:
    PixelLineSurface lines_;  // its pixels are never touched
    Visit visit_;
    void* pass_;
};

void VisitBlackFigure(std::int32_t width, std::int32_t height, Visit visit, void* pass) {
    VisitingSurface surface(width, height, visit, pass);
    Figure figure;
    figure.centreX = width / 2;
    figure.centreY = height / 2;
    RandomSource scratch;  // the black pass draws none; the run's own stays untouched anyway
    DrawFigure(figure, kBlackPass, surface, figure.centreY, kBlackFigurePoints, scratch);
}

// What the listing passes share.
struct Listing {
    std::int32_t width;
    std::uint32_t* starts;
    std::uint32_t* columns;
    std::size_t pixels;
};

void CountPixel(void* pass, std::int64_t) { ++static_cast<Listing*>(pass)->pixels; }
void CountInRow(void* pass, std::int64_t offset) {
    Listing& listing = *static_cast<Listing*>(pass);
    ++listing.starts[offset / listing.width + 1];
}
void PlaceInRow(void* pass, std::int64_t offset) {
    Listing& listing = *static_cast<Listing*>(pass);
    listing.columns[listing.starts[offset / listing.width]++] =
        static_cast<std::uint32_t>(offset % listing.width);
}

// Shell sort: short, and no recursion; a row holds a few hundred columns.
void SortColumns(std::uint32_t* begin, std::uint32_t* end) {
    const std::ptrdiff_t n = end - begin;
    std::ptrdiff_t gap = 1;
    while (gap < n / 3) gap = 3 * gap + 1;
    for (; gap > 0; gap /= 3) {
        for (std::ptrdiff_t i = gap; i < n; ++i) {
            const std::uint32_t value = begin[i];
            std::ptrdiff_t j = i;
            for (; j >= gap && begin[j - gap] > value; j -= gap) begin[j] = begin[j - gap];
            begin[j] = value;
        }
    }
}

bool Fits(const BlackFigureList& list, const AnimationState& state,
          const PixelLineSurface& surface) {
    return list.width >= 0 && list.width == state.width && list.height == state.height &&
           list.width == surface.width() && list.height == surface.height();
}

// The listed pixels inside `box`, with the black pen.
void WriteListed(const BlackFigureList& list, PixelBox box, PixelLineSurface& surface) {
    if (box.left < 0) box.left = 0;
    if (box.top < 0) box.top = 0;
    if (box.right > list.width - 1) box.right = list.width - 1;
    if (box.bottom > list.height - 1) box.bottom = list.height - 1;
    if (box.Empty()) return;
    const std::uint32_t* const starts = list.words;
    const std::uint32_t* const columns = list.words + list.height + 1;
    const std::uint32_t left = static_cast<std::uint32_t>(box.left);
    const std::uint32_t right = static_cast<std::uint32_t>(box.right);
    for (std::int32_t y = box.top; y <= box.bottom; ++y) {
        const std::uint32_t* const end = columns + starts[y + 1];
        const std::uint32_t* const first = std::lower_bound(columns + starts[y], end, left);
        const std::uint32_t* const last = std::upper_bound(first, end, right);
        if (last != first) surface.SetRow(y, first, last - 1);
    }
}

}  // namespace

std::size_t BlackFigureWords(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    Listing listing = {width, nullptr, nullptr, 0};
    VisitBlackFigure(width, height, CountPixel, &listing);
    return static_cast<std::size_t>(height) + 1 + listing.pixels;
}

void ListBlackFigure(BlackFigureList& list, std::uint32_t* words, std::int32_t width,
                     std::int32_t height) {
    list = BlackFigureList{};
    list.words = words;
    list.width = width;
    list.height = height;
    list.covered = {0, 0, width - 1, height - 1};
    if (width <= 0 || height <= 0) return;
    // Sorted by row as a counting sort: each row's count, its start, then
    // the columns, each row's start serving as its cursor meanwhile.
    std::uint32_t* const starts = words;
    std::uint32_t* const columns = words + height + 1;
    std::fill(starts, starts + height + 1, 0u);
    Listing listing = {width, starts, columns, 0};
    VisitBlackFigure(width, height, CountInRow, &listing);
    for (std::int32_t y = 0; y < height; ++y) starts[y + 1] += starts[y];
    VisitBlackFigure(width, height, PlaceInRow, &listing);
    for (std::int32_t y = height; y > 0; --y) starts[y] = starts[y - 1];
    starts[0] = 0;
    // Each row's columns ascending, and each once: lines cross and meet.
    std::uint32_t kept = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint32_t* const begin = columns + starts[y];
        std::uint32_t* const end = columns + starts[y + 1];
        SortColumns(begin, end);
        std::uint32_t* const unique = std::unique(begin, end);
        starts[y] = kept;
        std::copy(begin, unique, columns + kept);
        kept += static_cast<std::uint32_t>(unique - begin);
    }
    starts[height] = kept;
}

void RunAnimationTick(AnimationState& state, Figure& figure, RandomSource& random,
                      PixelLineSurface& surface, BlackFigureList& list) {
    figure.centreX = state.width / 2;
    figure.centreY = state.height / 2;
    const bool listed = Fits(list, state, surface);
    if (listed) {
        // What DrawFigure's black pass does but the lines: its pen (and any
        // draw it makes) and its points, so the figure and the random
        // sequence are as the template leaves them. Then the lines' pixels
        // only where the last coloured figure can have covered them:
        // elsewhere they are black since the last black pass, for the
        // figure stays put while the size does (checked by Fits) and no
        // other pass comes between.
        ChooseFigurePen(figure, kBlackPass, random);
        ComputeFigurePoints(figure, figure.centreY, kBlackFigurePoints);
        const auto pen =
            surface.CreatePen(PenColour(figure.penRed, figure.penGreen, figure.penBlue));
        const auto previous = surface.SelectPen(pen);
        WriteListed(list, list.covered, surface);
        surface.SelectPen(previous);
        surface.DeletePen(pen);
    } else {
        DrawFigure(figure, kBlackPass, surface, figure.centreY, kBlackFigurePoints, random);
        // Ticks of another size leave the list's pixels unknown.
        list.covered = {0, 0, list.width - 1, list.height - 1};
    }
    // The coloured figure's own box, kept for the next black pass: the black
    // pass comes first, so this box holds all that covers the list.
    const PixelBox before = surface.Changed();
    surface.ResetChanged();
    DrawFigure(figure, kColourPass, surface, state.radius, ColouredPointCount(state.radius), random,
               state.preference);
    if (listed) list.covered = surface.Changed();
    surface.IncludeChanged(before);
    GrowRadius(state, random);
}
