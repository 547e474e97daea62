// The seats: any key, button or touch ends the run, and so does a pointer
// move past the threshold from where the pointer first came onto us. A key
// already down counts unless it is the one that started the run.
#include <unistd.h>
#include <wayland-client.h>

#include "wayland/client.h"

namespace {

constexpr std::uint32_t kSeatVersion = 5;

// Surface-local positions put into the compositor's space, so that a move
// from one output onto another counts as one move.
void PointerAt(Seat& seat, wl_fixed_t sx, wl_fixed_t sy) {
    const OutputView* view = seat.pointerOn;
    if (view == nullptr) return;
    Client& client = *seat.client;
    ScreenPoint position;
    position.x = view->x + wl_fixed_to_int(sx);
    position.y = view->y + wl_fixed_to_int(sy);
    if (!client.anchored) {
        client.anchor = position;
        client.anchored = true;
    } else if (MovementEndsRun(client.anchor, position, kMouseThreshold)) {
        EndShow(client);
    }
}

// Events on a surface destroyed meanwhile come with none.
OutputView* ViewOf(wl_surface* surface) {
    return surface == nullptr ? nullptr : static_cast<OutputView*>(wl_surface_get_user_data(surface));
}

// The pointer is hidden on every enter: the cursor is set per enter serial.
void OnPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                    wl_fixed_t sx, wl_fixed_t sy) {
    Seat& seat = *static_cast<Seat*>(data);
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    seat.pointerOn = ViewOf(surface);
    PointerAt(seat, sx, sy);
}

void OnPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    static_cast<Seat*>(data)->pointerOn = nullptr;
}

void OnPointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t sx, wl_fixed_t sy) {
    PointerAt(*static_cast<Seat*>(data), sx, sy);
}

void OnPointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) EndShow(*static_cast<Seat*>(data)->client);
}

// Later versions add events we do not bind: the fields left are null.
wl_pointer_listener MakePointerListener() {
    wl_pointer_listener listener = {};
    listener.enter = OnPointerEnter;
    listener.leave = OnPointerLeave;
    listener.motion = OnPointerMotion;
    listener.button = OnPointerButton;
    listener.axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {};
    listener.frame = [](void*, wl_pointer*) {};
    listener.axis_source = [](void*, wl_pointer*, std::uint32_t) {};
    listener.axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {};
    listener.axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {};
    return listener;
}

const wl_pointer_listener kPointerListener = MakePointerListener();

// We read no keymap, but the fd is ours to close.
void OnKeymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) { close(fd); }

std::int64_t UpForMs(const Client& client) {
    return client.upSinceMs < 0 ? -1 : MonotonicMs() - client.upSinceMs;
}

// Keys already down at the focus: the one that started the run, or a
// keyboard that joined with its first key (see held_keys.h).
void OnKeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array* keys) {
    Seat& seat = *static_cast<Seat*>(data);
    const auto* down = static_cast<const std::uint32_t*>(keys->data);
    if (KeysAtEnterAreInput(seat.heldKeys, down, keys->size / sizeof *down,
                            UpForMs(*seat.client))) {
        EndShow(*seat.client);
    }
}

void OnKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}

void OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
    Seat& seat = *static_cast<Seat*>(data);
    if (KeyIsInput(seat.heldKeys, key, state == WL_KEYBOARD_KEY_STATE_PRESSED,
                   UpForMs(*seat.client))) {
        EndShow(*seat.client);
    }
}

void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

void OnTouchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface*, std::int32_t,
                 wl_fixed_t, wl_fixed_t) {
    EndShow(*static_cast<Seat*>(data)->client);
}

wl_touch_listener MakeTouchListener() {
    wl_touch_listener listener = {};
    listener.down = OnTouchDown;
    listener.up = [](void*, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t) {};
    listener.motion = [](void*, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t, wl_fixed_t) {};
    listener.frame = [](void*, wl_touch*) {};
    listener.cancel = [](void*, wl_touch*) {};
    return listener;
}

const wl_touch_listener kTouchListener = MakeTouchListener();

void DropPointer(Seat& seat) {
    LetGo(seat.pointer, seat.version >= WL_POINTER_RELEASE_SINCE_VERSION, wl_pointer_release,
          wl_pointer_destroy);
    seat.pointerOn = nullptr;
}

void DropKeyboard(Seat& seat) {
    LetGo(seat.keyboard, seat.version >= WL_KEYBOARD_RELEASE_SINCE_VERSION, wl_keyboard_release,
          wl_keyboard_destroy);
}

void DropTouch(Seat& seat) {
    LetGo(seat.touch, seat.version >= WL_TOUCH_RELEASE_SINCE_VERSION, wl_touch_release,
          wl_touch_destroy);
}

// Devices come and go with the seat's capabilities.
void OnCapabilities(void* data, wl_seat* wlSeat, std::uint32_t capabilities) {
    Seat& seat = *static_cast<Seat*>(data);
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (pointer && seat.pointer == nullptr) {
        seat.pointer = wl_seat_get_pointer(wlSeat);
        wl_pointer_add_listener(seat.pointer, &kPointerListener, &seat);
    } else if (!pointer) {
        DropPointer(seat);
    }
    if (keyboard && seat.keyboard == nullptr) {
        seat.keyboard = wl_seat_get_keyboard(wlSeat);
        seat.heldKeys = HeldKeys{};
        wl_keyboard_add_listener(seat.keyboard, &kKeyboardListener, &seat);
    } else if (!keyboard) {
        DropKeyboard(seat);
    }
    if (touch && seat.touch == nullptr) {
        seat.touch = wl_seat_get_touch(wlSeat);
        wl_touch_add_listener(seat.touch, &kTouchListener, &seat);
    } else if (!touch) {
        DropTouch(seat);
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

}  // namespace

void AddSeat(Client& client, std::uint32_t name, std::uint32_t version) {
    client.seats.emplace_back();
    Seat& seat = client.seats.back();
    seat.client = &client;
    seat.name = name;
    seat.version = version < kSeatVersion ? version : kSeatVersion;
    seat.seat = static_cast<wl_seat*>(
        wl_registry_bind(client.registry, name, &wl_seat_interface, seat.version));
    wl_seat_add_listener(seat.seat, &kSeatListener, &seat);
}

void DestroySeat(Seat& seat) {
    DropPointer(seat);
    DropKeyboard(seat);
    DropTouch(seat);
    LetGo(seat.seat, seat.version >= WL_SEAT_RELEASE_SINCE_VERSION, wl_seat_release,
          wl_seat_destroy);
}

void RemoveSeat(Client& client, std::uint32_t name) {
    for (auto seat = client.seats.begin(); seat != client.seats.end(); ++seat) {
        if (seat->name == name) {
            DestroySeat(*seat);
            client.seats.erase(seat);
            return;
        }
    }
}

void ForgetSurface(Client& client, const OutputView& view) {
    for (Seat& seat : client.seats) {
        if (seat.pointerOn == &view) seat.pointerOn = nullptr;
    }
}
