/*
 * Stands in for a real drawing surface: code under test draws on it, and the calls land in one
 * ordered log that tests compare directly or reduce to lines and pen colours. Pens are plain
 * numbers with no drawing behind them; the surface hands them out and tracks the selected one, so
 * a test can check that the first pen was put back.
 */
#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

// A line surface that records every call, for asserting on what a draw did.
struct SurfaceCall {
    enum Kind { CreatePen, SelectPen, MoveTo, LineTo, DeletePen } kind;
    std::int64_t a;  // colour, pen, or x
    std::int64_t b;  // returned pen, or y
    bool operator==(const SurfaceCall& o) const { return kind == o.kind && a == o.a && b == o.b; }
};

struct Line {
    std::int32_t x0, y0, x1, y1;
    bool operator==(const Line& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

// Lets a failed comparison print the coordinates; GoogleTest would otherwise show the raw bytes.
inline std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "(" << l.x0 << "," << l.y0 << ")->(" << l.x1 << "," << l.y1 << ")";
}

class RecordingSurface {
public:
    using Pen = int;
    std::vector<SurfaceCall> calls;

    Pen CreatePen(std::uint32_t colour) {
        calls.push_back({SurfaceCall::CreatePen, colour, nextPen_});
        return nextPen_++;
    }
    Pen SelectPen(Pen pen) {
        const Pen previous = selected_;
        selected_ = pen;
        calls.push_back({SurfaceCall::SelectPen, pen, previous});
        return previous;
    }
    void MoveTo(std::int32_t x, std::int32_t y) { calls.push_back({SurfaceCall::MoveTo, x, y}); }
    void LineTo(std::int32_t x, std::int32_t y) { calls.push_back({SurfaceCall::LineTo, x, y}); }
    void DeletePen(Pen pen) { calls.push_back({SurfaceCall::DeletePen, pen, 0}); }

    Pen selected() const { return selected_; }

    // The lines issued, each a MoveTo directly followed by a LineTo.
    std::vector<Line> Lines() const {
        std::vector<Line> lines;
        // Written as i + 1 < size because size() - 1 would wrap to a huge number on an empty log.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
            // Only adjacent pairs count: MoveTo, LineTo, LineTo yields one line, and the second
            // LineTo is seen in calls alone.
            if (calls[i].kind == SurfaceCall::MoveTo && calls[i + 1].kind == SurfaceCall::LineTo) {
                lines.push_back({static_cast<std::int32_t>(calls[i].a),
                                 static_cast<std::int32_t>(calls[i].b),
                                 static_cast<std::int32_t>(calls[i + 1].a),
                                 static_cast<std::int32_t>(calls[i + 1].b)});
            }
        }
        return lines;
    }
    // Colours of the pens created, in order.
    std::vector<std::uint32_t> PenColours() const {
        std::vector<std::uint32_t> colours;
        for (const auto& c : calls)
            if (c.kind == SurfaceCall::CreatePen) colours.push_back(static_cast<std::uint32_t>(c.a));
        return colours;
    }

private:
    // Pens handed out count up from 1, so 1000 stays distinct from them in a short draw.
    Pen selected_ = 1000;  // whatever the context held before
    Pen nextPen_ = 1;
};
