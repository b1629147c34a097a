#include "host/shell/linux/start_state.hpp"

#include "host/enc/encrypted_store.hpp"
#include "host/shell/linux/main_loop.hpp"
#include "host/shell/linux/start_trace.hpp"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <glib.h>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane {
namespace {

constexpr std::string_view kSettingPrefix = "setting.";

// The encryption half of the answer, read off the main thread.
struct EncryptionReading {
    Result<Json> status = fail("not read");
    std::optional<Result<Json>> map; // only when encrypted and unlocked
};

Result<Json> run_body(const std::string& name, const SyncBody& body) {
    return run_guarded(name, [&] { return body(Args(name, Json::object())); });
}

EncryptionReading read_encryption(const SyncBody& status_body, const SyncBody& load_body) {
    EncryptionReading reading;
    reading.status = run_body("enc_status", status_body);
    if (reading.status && reading.status->value("encrypted", false) &&
        reading.status->value("unlocked", false))
        reading.map = run_body("enc_load", load_body);
    return reading;
}

class StartState : public std::enable_shared_from_this<StartState> {
  public:
    StartState(const CommandRegistry& registry, SyncBody status_body, SyncBody load_body)
        : m_registry(registry), m_status_body(std::move(status_body)),
          m_load_body(std::move(load_body)) {}

    void begin_early_reading() {
        read_in_background([self = weak_from_this()](const EncryptionReading& reading) {
            if (auto state = self.lock())
                state->early_reading_done(reading);
        });
    }

    void answer(const Reply& reply) {
        start_trace("start-state-asked");
        if (!m_early_used && m_early) {
            m_early_used = true;
            reply(compose(*m_early));
            start_trace("start-state-answered");
        } else if (!m_early_used) {
            m_waiting.push_back(reply);
        } else {
            read_in_background([self = weak_from_this(), reply](const EncryptionReading& reading) {
                if (auto state = self.lock())
                    reply(state->compose(reading));
            });
        }
    }

  private:
    // The bodies are copied into the job, so a reading still running at shutdown keeps the
    // store it reads alive rather than reaching into a registry being destroyed.
    void read_in_background(std::function<void(const EncryptionReading&)> done) {
        run_in_background<EncryptionReading>(
            m_workers,
            [status_body = m_status_body, load_body = m_load_body] {
                return read_encryption(status_body, load_body);
            },
            std::move(done));
    }

    void early_reading_done(const EncryptionReading& reading) {
        start_trace("start-state-read");
        m_early = reading;
        if (m_waiting.empty())
            return;
        m_early_used = true;
        for (auto& reply : std::exchange(m_waiting, {}))
            reply(compose(reading));
        start_trace("start-state-answered");
    }

    Json compose(const EncryptionReading& reading) const {
        Json answer = Json::object();
        if (!reading.status) {
            answer["encryptionError"] = reading.status.error();
            return answer;
        }
        answer["encryption"] = reading.status.value();
        if (reading.status->value("encrypted", false)) {
            if (reading.map && *reading.map)
                answer["dataMap"] = reading.map->value();
            else if (reading.map)
                answer["dataMapError"] = reading.map->error();
            return answer;
        }
        auto store = plain_store();
        if (store)
            answer["store"] = std::move(store.value());
        else
            answer["storeError"] = store.error();
        return answer;
    }

    // The plain data file through the store plug-in, so that the page's later reads and writes
    // address the same open store; only the settings travel with the answer.
    Result<Json> plain_store() const {
        auto opened = m_registry.call("plugin:store|load",
                                      Json{{"path", kPlainFileName}, {"autoSave", false}});
        if (!opened)
            return opened;
        Json store = std::move(opened.value());
        if (!store.is_object() || !store.contains("rid"))
            return fail("the store plug-in answered without a handle");
        auto keys = m_registry.call("plugin:store|keys", Json{{"rid", store["rid"]}});
        if (!keys)
            return fail(keys.error());
        Json settings = Json::array();
        for (const Json& key : keys.value()) {
            if (!key.is_string() || !key.get_ref<const std::string&>().starts_with(kSettingPrefix))
                continue;
            auto entry =
                m_registry.call("plugin:store|get", Json{{"rid", store["rid"]}, {"key", key}});
            if (!entry)
                return fail(entry.error());
            if (entry->value("exists", false))
                settings.push_back(Json::array({key, (*entry)["value"]}));
        }
        store["settings"] = std::move(settings);
        return store;
    }

    const CommandRegistry& m_registry;
    SyncBody m_status_body;
    SyncBody m_load_body;
    std::optional<EncryptionReading> m_early;
    bool m_early_used = false;
    std::vector<Reply> m_waiting;
    // Last: its thread finishes before the members above go.
    WorkerPool m_workers{1};
};

} // namespace

void register_start_state_command(CommandRegistry& registry) {
    const Command* status = registry.find("enc_status");
    const Command* load = registry.find("enc_load");
    if (status == nullptr || load == nullptr || !status->sync_body || !load->sync_body)
        g_error("app_start_state needs enc_status and enc_load registered first");
    // The keychain look-up on the reading's thread connects to D-Bus through GIO's socket address
    // types while this thread builds the web context, whose class set-up parses the inspector
    // address with the same types. Registering a GType from two threads at once can deadlock (one
    // holds the type lock, the other the type's once-guard): the window then never appeared.
    // Registered here first, neither thread registers them.
    g_type_ensure(G_TYPE_INET_SOCKET_ADDRESS);
    g_type_ensure(G_TYPE_PROXY_ADDRESS);
    g_type_ensure(G_TYPE_UNIX_SOCKET_ADDRESS);
    g_type_ensure(G_TYPE_SOCKET_CLIENT);
    auto state = std::make_shared<StartState>(registry, status->sync_body, load->sync_body);
    state->begin_early_reading();
    registry.add_deferred("app_start_state", {},
                          [state](const Args&, Reply reply) { state->answer(reply); });
}

} // namespace korvane
