#pragma once
#include <cstdint>

struct Client;

// Where -idle learns that the session has been idle long enough: GNOME's
// idle monitor on the session bus where it is there, else the compositor's
// idle protocol (ext_idle_notifier_v1, else KDE's older org_kde_kwin_idle). Chosen once, when the first globals are in; each calls
// SessionIdle(client) when the time has come (and again after the user was
// back and idle for as long).
struct IdleWatch {
    const char* name;
    // Whether this client can use it: the bus name is owned, the global
    // is there.
    bool (*offered)(Client& client);
    // Arms it for `seconds`; false, with client.fault set, when it cannot.
    bool (*start)(Client& client, std::uint32_t seconds);
    // The saver has just shown, or just hidden: a watch that needs its own
    // word that the user is back (GNOME's user-active watch) arms and drops
    // it here. Null where the watch's own events say so.
    void (*shown)(Client& client);
    void (*hidden)(Client& client);
    void (*stop)(Client& client);
};
extern const IdleWatch kGnomeIdleWatch;    // gnome_idle.cpp
extern const IdleWatch kWaylandIdleWatch;  // wayland_idle.cpp
extern const IdleWatch kKdeIdleWatch;      // kde_idle.cpp, where it was built

// The session has been idle for the time asked: show the saver, unless it
// shows already.
void SessionIdle(Client& client);
// The desktop says the user is back, from input it counts whether or not
// the saver saw it (a tablet's pen, another seat): hide at the next turn.
void UserBack(Client& client);
