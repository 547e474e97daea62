// The idle watch of sway, KWin and the other compositors with the idle
// protocol: one notification on the first seat. The compositor counts its
// own idle inhibitors (a video playing), so nothing else is asked.
#include "ext-idle-notify-v1-client-protocol.h"
#include "wayland/client.h"
#include "wayland/idle_watch.h"

namespace {

void OnIdled(void* data, ext_idle_notification_v1*) { SessionIdle(*static_cast<Client*>(data)); }

// Any input the compositor counts, also input the saver never sees.
void OnResumed(void* data, ext_idle_notification_v1*) { UserBack(*static_cast<Client*>(data)); }

const ext_idle_notification_v1_listener kListener = {OnIdled, OnResumed};

bool Offered(Client& client) { return client.idleNotifier != nullptr && !client.seats.empty(); }

bool Start(Client& client, std::uint32_t seconds) {
    client.idleNotification = ext_idle_notifier_v1_get_idle_notification(
        client.idleNotifier, seconds * 1000, client.seats.front().seat);
    ext_idle_notification_v1_add_listener(client.idleNotification, &kListener, &client);
    return true;
}

void Stop(Client& client) {
    if (client.idleNotification != nullptr) ext_idle_notification_v1_destroy(client.idleNotification);
    client.idleNotification = nullptr;
}

}  // namespace

const IdleWatch kWaylandIdleWatch = {"the compositor's ext_idle_notifier_v1",
                                     Offered, Start, nullptr, nullptr, Stop};
