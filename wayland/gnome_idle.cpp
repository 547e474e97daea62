// GNOME's idle watch: mutter's idle monitor on the session bus tells when
// the session has been idle for the interval asked (and again after each
// time the user was back), and gnome-session says whether a program (a
// video, a presentation) inhibits idleness just now.
#include <systemd/sd-bus.h>

#include "wayland/client.h"
#include "wayland/idle_watch.h"

namespace {

constexpr char kMonitorName[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kMonitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kSessionName[] = "org.gnome.SessionManager";
constexpr std::uint32_t kInhibitIdle = 8;  // gnome-session's "idle" flag
// A session manager that does not answer in this time inhibits nothing.
constexpr std::uint64_t kInhibitedTimeoutUs = 2000000;

bool HasOwner(sd_bus* bus, const char* name) {
    sd_bus_message* reply = nullptr;
    int owned = 0;
    const bool ok = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply,
                                       "s", name) >= 0 &&
                    sd_bus_message_read(reply, "b", &owned) >= 0;
    sd_bus_message_unref(reply);
    return ok && owned != 0;
}

// No session manager on the bus, or one that fails to answer: nothing is
// inhibited.
bool IdleInhibited(sd_bus* bus) {
    if (!HasOwner(bus, kSessionName)) return false;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    int inhibited = 0;
    const bool ok =
        sd_bus_message_new_method_call(bus, &call, kSessionName, "/org/gnome/SessionManager",
                                       kSessionName, "IsInhibited") >= 0 &&
        sd_bus_message_append(call, "u", kInhibitIdle) >= 0 &&
        sd_bus_call(bus, call, kInhibitedTimeoutUs, nullptr, &reply) >= 0 &&
        sd_bus_message_read(reply, "b", &inhibited) >= 0;
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return ok && inhibited != 0;
}

int OnWatchFired(sd_bus_message* message, void* data, sd_bus_error*) {
    Client& client = *static_cast<Client*>(data);
    std::uint32_t id = 0;
    if (sd_bus_message_read(message, "u", &id) < 0 || id != client.idleWatchId) return 0;
    // Inhibited: not now; the monitor fires again once the user was back.
    if (!IdleInhibited(client.bus)) SessionIdle(client);
    return 0;
}

bool Offered(Client& client) { return client.bus != nullptr && HasOwner(client.bus, kMonitorName); }

bool Start(Client& client, std::uint32_t seconds) {
    // The match first, so that no firing comes before we listen.
    if (sd_bus_match_signal(client.bus, &client.idleSlot, nullptr, kMonitorPath, kMonitorName,
                            "WatchFired", OnWatchFired, &client) < 0) {
        client.fault = "cannot listen to org.gnome.Mutter.IdleMonitor on the session bus";
        return false;
    }
    sd_bus_message* reply = nullptr;
    const bool ok = sd_bus_call_method(client.bus, kMonitorName, kMonitorPath, kMonitorName,
                                       "AddIdleWatch", nullptr, &reply, "t",
                                       static_cast<std::uint64_t>(seconds) * 1000) >= 0 &&
                    sd_bus_message_read(reply, "u", &client.idleWatchId) >= 0;
    sd_bus_message_unref(reply);
    if (!ok) client.fault = "org.gnome.Mutter.IdleMonitor refused an idle watch";
    return ok;
}

void Stop(Client& client) {
    if (client.idleWatchId != 0) {
        sd_bus_call_method(client.bus, kMonitorName, kMonitorPath, kMonitorName, "RemoveWatch",
                           nullptr, nullptr, "u", client.idleWatchId);
    }
    client.idleWatchId = 0;
    client.idleSlot = sd_bus_slot_unref(client.idleSlot);
}

}  // namespace

const IdleWatch kGnomeIdleWatch = {"GNOME's org.gnome.Mutter.IdleMonitor", Offered, Start,
                                   nullptr, nullptr, Stop};
