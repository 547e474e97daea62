#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/black_figure_list.h"
#include "animation/pixel_line_surface.h"

struct wl_buffer;
struct wl_shm;

// One wl_shm buffer of an output's picture.
struct PictureBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    bool held = false;  // attached, and the compositor has not released it yet
    PixelBox stale;     // what the other buffer has drawn since this one was current
};

// The two XRGB8888 buffers of one output's picture, in one shared-memory
// pool. The compositor may read a buffer until it releases it, so a tick
// draws into one it does not hold; two are enough, since the one shown last
// is always up to date and the other only lacks the boxes drawn since.
// So a tick always draws on the picture as it stands, and one list of the
// black figure serves both buffers.
// Must not move once created: the release events point at its buffers.
struct BufferPair {
    std::int32_t width = 0, height = 0;
    void* memory = nullptr;
    std::size_t bytes = 0;
    PictureBuffer buffers[2];
    int shown = -1;  // the buffer attached last
    std::vector<std::uint32_t> blackWords;
    BlackFigureList black;  // of this size, written whole at the first tick
};

// Both buffers black, and the black figure listed. False (with nothing left
// over) when the memory or the pool cannot be had.
bool CreateBufferPair(BufferPair& pair, wl_shm* shm, std::int32_t width, std::int32_t height);
void DestroyBufferPair(BufferPair& pair);

bool HasFreeBuffer(const BufferPair& pair);
// A buffer the compositor does not hold, brought up to date from the one
// shown; -1 when both are held.
int TakeFreeBuffer(BufferPair& pair);
PixelLineSurface SurfaceOf(BufferPair& pair, int index);
// Buffer `index` was attached with `changed` drawn into it since it was
// last up to date.
void MarkShown(BufferPair& pair, int index, PixelBox changed);
