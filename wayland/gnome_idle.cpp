// GNOME's idle watch: mutter's idle monitor on the session bus tells when
// the session has been idle for the interval asked (and again after each
// time the user was back), and gnome-session says whether a program (a
// video, a presentation) inhibits idleness just now. While the saver shows,
// a user-active watch tells of input the saver itself does not see.
//
// Only start-up and the end call synchronously: every call made meanwhile
// is asynchronous, so that no slow service stalls the pictures or input.
#include <systemd/sd-bus.h>

#include "wayland/client.h"
#include "wayland/idle_watch.h"

namespace {

constexpr char kBusName[] = "org.freedesktop.DBus";
constexpr char kBusPath[] = "/org/freedesktop/DBus";
constexpr char kMonitorName[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kMonitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kSessionName[] = "org.gnome.SessionManager";
constexpr char kSessionPath[] = "/org/gnome/SessionManager";
constexpr std::uint32_t kInhibitIdle = 8;  // gnome-session's "idle" flag
// A session manager that does not answer in this time inhibits nothing.
constexpr std::uint64_t kInhibitedTimeoutUs = 2000000;

// The unique name that owns `name` just now; false when none does.
bool GetOwner(sd_bus* bus, const char* name, std::string& owner) {
    sd_bus_message* reply = nullptr;
    const char* unique = nullptr;
    const bool ok = sd_bus_call_method(bus, kBusName, kBusPath, kBusName, "GetNameOwner", nullptr,
                                       &reply, "s", name) >= 0 &&
                    sd_bus_message_read(reply, "s", &unique) >= 0;
    if (ok) owner = unique;
    sd_bus_message_unref(reply);
    return ok;
}

// The monitor's method, no answer wanted.
void TellMonitor(Client& client, const char* method, std::uint32_t id) {
    sd_bus_call_method_async(client.bus, nullptr, client.monitorOwner.c_str(), kMonitorPath,
                             kMonitorName, method, nullptr, nullptr, "u", id);
}

bool FromMonitor(const Client& client, sd_bus_message* message) {
    const char* sender = sd_bus_message_get_sender(message);
    return sender != nullptr && client.monitorOwner == sender;
}

int OnIdletime(sd_bus_message* reply, void* data, sd_bus_error*) {
    Client& client = *static_cast<Client*>(data);
    client.checkCall = sd_bus_slot_unref(client.checkCall);
    std::uint64_t idleMs = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "t", &idleMs) < 0) {
        return 0;
    }
    // Less: the idle watch fires by itself once the time is reached.
    if (idleMs >= static_cast<std::uint64_t>(client.options->idleSeconds) * 1000) {
        SessionIdle(client);
    }
    return 0;
}

// No session manager on the bus, or one that fails to answer: nothing is
// inhibited.
int OnInhibited(sd_bus_message* reply, void* data, sd_bus_error*) {
    Client& client = *static_cast<Client*>(data);
    client.checkCall = sd_bus_slot_unref(client.checkCall);
    int inhibited = 0;
    if (!sd_bus_message_is_method_error(reply, nullptr) &&
        sd_bus_message_read(reply, "b", &inhibited) >= 0 && inhibited != 0) {
        return 0;  // until gnome-session says an inhibitor went
    }
    if (client.showing) return 0;
    // The monitor's own count, also after its watch fired: the user may be
    // back since.
    sd_bus_call_method_async(client.bus, &client.checkCall, client.monitorOwner.c_str(),
                             kMonitorPath, kMonitorName, "GetIdletime", OnIdletime, &client,
                             nullptr);
    return 0;
}

// Whether the saver is to show now: not while a program inhibits idleness,
// and only once the session has been idle for the time asked. A check
// under way is dropped for the new one, whose answers are never older than
// the news that started it.
void Check(Client& client) {
    if (client.showing) return;
    client.checkCall = sd_bus_slot_unref(client.checkCall);
    sd_bus_message* call = nullptr;
    // Not started on demand: a session manager that is not there inhibits nothing.
    if (sd_bus_message_new_method_call(client.bus, &call, kSessionName, kSessionPath, kSessionName,
                                       "IsInhibited") >= 0 &&
        sd_bus_message_set_auto_start(call, 0) >= 0 &&
        sd_bus_message_append(call, "u", kInhibitIdle) >= 0) {
        sd_bus_call_async(client.bus, &client.checkCall, call, OnInhibited, &client,
                          kInhibitedTimeoutUs);
    }
    sd_bus_message_unref(call);
}

int OnWatchFired(sd_bus_message* message, void* data, sd_bus_error*) {
    Client& client = *static_cast<Client*>(data);
    std::uint32_t id = 0;
    // The match names the monitor too; this is for a message that reached
    // us by another match.
    if (!FromMonitor(client, message) || sd_bus_message_read(message, "u", &id) < 0 || id == 0) {
        return 0;
    }
    if (id == client.idleWatchId) {
        Check(client);
    } else if (id == client.activeWatchId) {
        client.activeWatchId = 0;  // it fires once
        UserBack(client);
    }
    return 0;
}

// An inhibitor went, or InhibitedActions changed. Anyone may send these
// signals: they only make us ask gnome-session and the monitor again, so
// a false one shows nothing that they would not.
int OnInhibitorsChanged(sd_bus_message*, void* data, sd_bus_error*) {
    Check(*static_cast<Client*>(data));
    return 0;
}

// The monitor answers before it fires the watch, over the same connection:
// no firing comes for an id we do not know yet.
int OnActiveWatch(sd_bus_message* reply, void* data, sd_bus_error*) {
    Client& client = *static_cast<Client*>(data);
    client.activeCall = sd_bus_slot_unref(client.activeCall);
    std::uint32_t id = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "u", &id) < 0) {
        return 0;  // only the saver's own input hides it
    }
    if (client.showing) {
        client.activeWatchId = id;
    } else {
        TellMonitor(client, "RemoveWatch", id);  // hidden before the answer came
    }
    return 0;
}

void Shown(Client& client) {
    client.checkCall = sd_bus_slot_unref(client.checkCall);
    // One asked while the saver showed before serves this show too.
    if (client.activeCall != nullptr || client.activeWatchId != 0) return;
    sd_bus_call_method_async(client.bus, &client.activeCall, client.monitorOwner.c_str(),
                             kMonitorPath, kMonitorName, "AddUserActiveWatch", OnActiveWatch,
                             &client, nullptr);
}

void Hidden(Client& client) {
    if (client.activeWatchId != 0) TellMonitor(client, "RemoveWatch", client.activeWatchId);
    client.activeWatchId = 0;
}

// The monitor's unique name is kept: its WatchFired is taken from it alone.
bool Offered(Client& client) {
    return client.bus != nullptr && GetOwner(client.bus, kMonitorName, client.monitorOwner);
}

bool Start(Client& client, std::uint32_t seconds) {
    // The matches first, so that no firing comes before we listen.
    if (sd_bus_match_signal(client.bus, &client.idleSlot, client.monitorOwner.c_str(),
                            kMonitorPath, kMonitorName, "WatchFired", OnWatchFired,
                            &client) < 0 ||
        // Whoever owns gnome-session's name, now or later.
        sd_bus_match_signal(client.bus, &client.sessionSlots[0], nullptr, kSessionPath,
                            kSessionName, "InhibitorRemoved", OnInhibitorsChanged, &client) < 0 ||
        sd_bus_add_match(client.bus, &client.sessionSlots[1],
                         "type='signal',path='/org/gnome/SessionManager',"
                         "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                         "arg0='org.gnome.SessionManager'",
                         OnInhibitorsChanged, &client) < 0) {
        client.fault = "cannot listen to org.gnome.Mutter.IdleMonitor on the session bus";
        return false;
    }
    sd_bus_message* reply = nullptr;
    const bool ok = sd_bus_call_method(client.bus, client.monitorOwner.c_str(), kMonitorPath,
                                       kMonitorName, "AddIdleWatch", nullptr, &reply, "t",
                                       static_cast<std::uint64_t>(seconds) * 1000) >= 0 &&
                    sd_bus_message_read(reply, "u", &client.idleWatchId) >= 0;
    sd_bus_message_unref(reply);
    if (!ok) client.fault = "org.gnome.Mutter.IdleMonitor refused an idle watch";
    return ok;
}

void Stop(Client& client) {
    Hidden(client);
    if (client.idleWatchId != 0) {
        sd_bus_call_method(client.bus, client.monitorOwner.c_str(), kMonitorPath, kMonitorName,
                           "RemoveWatch", nullptr, nullptr, "u", client.idleWatchId);
    }
    client.idleWatchId = 0;
    client.idleSlot = sd_bus_slot_unref(client.idleSlot);
    for (sd_bus_slot*& slot : client.sessionSlots) slot = sd_bus_slot_unref(slot);
    client.activeCall = sd_bus_slot_unref(client.activeCall);
    client.checkCall = sd_bus_slot_unref(client.checkCall);
}

}  // namespace

const IdleWatch kGnomeIdleWatch = {"GNOME's org.gnome.Mutter.IdleMonitor", Offered, Start, Shown,
                                   Hidden, Stop};
