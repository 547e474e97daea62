/*
 * Keeps two same-sized pictures in one shared mapping and hands out whichever the compositor is
 * not reading. A turn runs TakeFreeBuffer, drawing through SurfaceOf, then MarkShown, which sets
 * `held` until OnRelease clears it. Each buffer's `stale` box carries what it missed from one turn
 * to the next, so catching up copies a box rather than the picture.
 */
#include "wayland/buffer_pair.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <climits>
#include <cstring>

namespace {

void OnRelease(void* data, wl_buffer*) { static_cast<PictureBuffer*>(data)->held = false; }

const wl_buffer_listener kBufferListener = {OnRelease};

// The shared memory, unlinked from the start: only the fd names it.
int CreateMemory(std::size_t bytes) {
    const int fd = memfd_create("tolvenra-wayland", MFD_CLOEXEC);
    if (fd < 0) return -1;
    // Growing the empty file fills it with zeros, which is black in XRGB8888, so neither buffer
    // needs clearing.
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void CopyBox(std::uint32_t* to, const std::uint32_t* from, std::int32_t stride, PixelBox box) {
    // Box edges are inclusive: left 10 to right 19 is 10 pixels, 40 bytes. `stride` counts pixels,
    // not bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(box.right - box.left + 1) * 4;
    for (std::int32_t y = box.top; y <= box.bottom; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * stride + box.left;
        std::memcpy(to + start, from + start, rowBytes);
    }
}

}  // namespace

bool CreateBufferPair(BufferPair& pair, wl_shm* shm, std::int32_t width, std::int32_t height) {
    // Drops old pointers without releasing them, so a pair in use must go through
    // DestroyBufferPair first.
    pair = BufferPair{};
    const std::size_t one = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The pool's size and offsets are 32-bit signed, so both pictures together must fit. At 800 x
    // 600 `one` is 1920000 bytes, and the second picture starts at that offset, pixel 480000.
    if (width <= 0 || height <= 0 || one > INT32_MAX / 2) return false;
    const int fd = CreateMemory(2 * one);
    if (fd < 0) return false;
    void* memory = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(2 * one));
    close(fd);  // the pool has its own copy
    pair.width = width;
    pair.height = height;
    pair.memory = memory;
    pair.bytes = 2 * one;
    for (int i = 0; i < 2; ++i) {
        PictureBuffer& picture = pair.buffers[i];
        picture.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * one), width,
                                                   height, width * 4, WL_SHM_FORMAT_XRGB8888);
        picture.pixels = static_cast<std::uint32_t*>(memory) + i * (one / 4);
        wl_buffer_add_listener(picture.buffer, &kBufferListener, &picture);
    }
    wl_shm_pool_destroy(pool);  // the buffers keep the memory
    pair.blackWords.resize(BlackFigureWords(width, height));
    ListBlackFigure(pair.black, pair.blackWords.data(), width, height);
    return true;
}

void DestroyBufferPair(BufferPair& pair) {
    for (PictureBuffer& picture : pair.buffers) {
        if (picture.buffer != nullptr) wl_buffer_destroy(picture.buffer);
    }
    if (pair.memory != nullptr) munmap(pair.memory, pair.bytes);
    // Null pointers make a second call harmless, and HasFreeBuffer then says false.
    pair = BufferPair{};
}

bool HasFreeBuffer(const BufferPair& pair) {
    return pair.memory != nullptr && (!pair.buffers[0].held || !pair.buffers[1].held);
}

int TakeFreeBuffer(BufferPair& pair) {
    if (!HasFreeBuffer(pair)) return -1;
    // The one shown is up to date: no copy if the compositor let go of it.
    if (pair.shown >= 0 && !pair.buffers[pair.shown].held) return pair.shown;
    // Here the shown buffer is held or there is none yet, so the copy below never has the same
    // source and target.
    const int index = pair.buffers[0].held ? 1 : 0;
    PictureBuffer& picture = pair.buffers[index];
    if (pair.shown >= 0 && !picture.stale.Empty()) {
        CopyBox(picture.pixels, pair.buffers[pair.shown].pixels, pair.width, picture.stale);
    }
    picture.stale = PixelBox{};
    return index;
}

PixelLineSurface SurfaceOf(BufferPair& pair, int index) {
    return PixelLineSurface(pair.buffers[index].pixels, pair.width, pair.height, pair.width,
                            PixelLineSurface::Format::kXrgb);
}

void MarkShown(BufferPair& pair, int index, PixelBox changed) {
    pair.buffers[index].held = true;
    pair.shown = index;
    PictureBuffer& other = pair.buffers[1 - index];
    // Adds to the box rather than replacing it: if one buffer is shown several turns running, the
    // other misses all of those changes.
    other.stale = UnionOf(other.stale, changed);
}
