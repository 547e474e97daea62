// The older idle protocol, KDE's org_kde_kwin_idle, which sway 1.7 offers
// instead of ext_idle_notifier_v1 (and KWin beside it): one timeout on the
// first seat, counted by the compositor with its idle inhibitors.
#include "idle-client-protocol.h"
#include "wayland/client.h"
#include "wayland/idle_watch.h"

namespace {

void OnIdle(void* data, org_kde_kwin_idle_timeout*) { SessionIdle(*static_cast<Client*>(data)); }

// Any input the compositor counts, also input the saver never sees.
void OnResumed(void* data, org_kde_kwin_idle_timeout*) { UserBack(*static_cast<Client*>(data)); }

const org_kde_kwin_idle_timeout_listener kListener = {OnIdle, OnResumed};

bool Offered(Client& client) { return client.kdeIdle != nullptr && !client.seats.empty(); }

bool Start(Client& client, std::uint32_t seconds) {
    client.kdeIdleTimeout =
        org_kde_kwin_idle_get_idle_timeout(client.kdeIdle, client.seats.front().seat,
                                           seconds * 1000);
    org_kde_kwin_idle_timeout_add_listener(client.kdeIdleTimeout, &kListener, &client);
    return true;
}

void Stop(Client& client) {
    if (client.kdeIdleTimeout != nullptr) org_kde_kwin_idle_timeout_release(client.kdeIdleTimeout);
    client.kdeIdleTimeout = nullptr;
}

}  // namespace

const IdleWatch kKdeIdleWatch = {"the compositor's org_kde_kwin_idle", Offered, Start, nullptr,
                                 nullptr, Stop};
