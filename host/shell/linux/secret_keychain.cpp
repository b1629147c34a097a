/*
 * Implements the keychain on the Secret Service through libsecret, where every item is addressed
 * by two attributes: service, which is always kKeychainService, and account. Each public call
 * first checks the account, and for set the value too. If a check fails, it answers with that
 * message and never reaches the service. The blocking calls use libsecret's synchronous password
 * functions directly. Each asynchronous call allocates a PendingCall that fetches the service and
 * then runs the operation, racing a timer; the m_answered flag lets only the first of the two
 * answer, and the libsecret callback deletes the call. GDBus errors are reported with the remote
 * error name stripped.
 */
#include "host/shell/linux/secret_keychain.hpp"

#include "host/shell/linux/glib_ptr.hpp"

#include <libsecret/secret.h>
#include <memory>

namespace korvane {
namespace {

// Only the attributes identify an item, so entries written by other tools under the same
// service and account are the same entries.
const SecretSchema* password_schema() {
    // Static, so the pointer handed to libsecret stays valid for every call; the entry with a null
    // name ends the attribute list.
    static const SecretSchema schema = {
        "com.brelinq.korvane.Password",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

// A password handed out by libsecret; freeing wipes its memory first.
using SecretPasswordPtr = Handle<gchar, secret_password_free>;

// libsecret takes C strings, which would silently cut text at a NUL and address another entry.
Result<void> check_text(const std::string& text, const char* what) {
    // For example, "ab\0c" would reach libsecret as "ab" and address the entry for account "ab".
    if (text.find('\0') != std::string::npos)
        return fail(std::string("The keychain can't take a ") + what +
                    " that contains a NUL character.");
    // The explicit length makes the check cover the whole string, not just the part before a NUL.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return fail(std::string("The keychain can't take a ") + what + " that isn't UTF-8 text.");
    return {};
}

// The empty check comes first, so "" gets the empty-key message rather than a text message.
Result<void> check_account(const std::string& account) {
    if (account.empty())
        return fail("The keychain can't address an entry with an empty key.");
    return check_text(account, "key");
}

// The message without the D-Bus error name that GDBus puts in front of remote errors.
std::string describe(GError* error) {
    // Stripping changes the GError in place; a null error is passed on unchanged to one_line.
    if (error != nullptr)
        g_dbus_error_strip_remote_error(error);
    return one_line(error);
}

// Chooses which libsecret call on_service starts once it has the service.
enum class Operation { Get, Set, Remove };

// One asynchronous call: first the service, then the operation on it. Whichever comes first,
// the answer or the time limit, answers; the other finds the call already answered. The last of
// the libsecret callback and the timer to run frees it.
class PendingCall {
  public:
    // Exactly one of on_get and on_done is set, by Operation; answer_error picks the callback by
    // testing m_on_get. One cancellable serves both steps, so a single cancel stops whichever step
    // is running.
    PendingCall(Operation operation, std::string account, std::string value,
                Keychain::GetDone on_get, Keychain::Done on_done)
        : m_operation(operation), m_account(std::move(account)), m_value(std::move(value)),
          m_on_get(std::move(on_get)), m_on_done(std::move(on_done)),
          m_cancellable(g_cancellable_new()) {}

    // The timer is armed before the service request, so the limit covers fetching the service as
    // well as the operation. `this` goes to both the timer and libsecret, and neither step frees
    // it before the other is settled.
    void start(std::chrono::milliseconds answer_within) {
        m_timer = g_timeout_add(static_cast<guint>(answer_within.count()), on_time_up, this);
        secret_service_get(SECRET_SERVICE_NONE, m_cancellable.get(), on_service, this);
    }

  private:
    static gboolean on_time_up(gpointer data) {
        auto* self = static_cast<PendingCall*>(data);
        // Cleared first, so the destructor does not try to remove a source that is already ending.
        self->m_timer = 0;
        // Only answers; it does not delete. Freeing stays with the libsecret callback, whose later
        // error then finds m_answered set.
        self->answer_error(kKeychainSilent);
        // The running libsecret call ends with "cancelled" and frees the call then.
        g_cancellable_cancel(self->m_cancellable.get());
        return G_SOURCE_REMOVE;
    }

    // Runs when the service lookup ends, whether it succeeded, failed (no bus, no service) or was
    // cancelled by the timer. Any failure ends the call through finish_with.
    static void on_service(GObject*, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PendingCall*>(data);
        GErrorPtr error;
        SecretService* service = secret_service_get_finish(result, error.out());
        if (service == nullptr)
            return self->finish_with(describe(error.get()));
        // Kept in the call, so the service stays alive until the call is deleted.
        self->m_service = GObjectPtr<SecretService>(service);
        GHashTable* attributes =
            secret_attributes_build(password_schema(), "service", kKeychainService, "account",
                                    self->m_account.c_str(), nullptr);
        switch (self->m_operation) {
        case Operation::Get:
            secret_service_lookup(service, password_schema(), attributes, self->m_cancellable.get(),
                                  on_looked_up, self);
            break;
        case Operation::Set: {
            // The label is the service constant followed by the account in parentheses; for
            // account "jwt" it ends in " (jwt)".
            std::string label = std::string(kKeychainService) + " (" + self->m_account + ")";
            // Length -1 reads up to the NUL, which is the whole value because check_text already
            // refused NULs.
            SecretValue* value = secret_value_new(self->m_value.c_str(), -1, "text/plain");
            secret_service_store(service, password_schema(), attributes, SECRET_COLLECTION_DEFAULT,
                                 label.c_str(), value, self->m_cancellable.get(), on_stored, self);
            secret_value_unref(value);
            break;
        }
        case Operation::Remove:
            secret_service_clear(service, password_schema(), attributes, self->m_cancellable.get(),
                                 on_cleared, self);
            break;
        }
        g_hash_table_unref(attributes);
    }

    static void on_looked_up(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PendingCall*>(data);
        GErrorPtr error;
        SecretValue* value =
            secret_service_lookup_finish(SECRET_SERVICE(source), result, error.out());
        // A null value without an error means no matching item, which answers with an empty
        // optional rather than a failure.
        if (error)
            return self->finish_with(describe(error.get()));
        std::optional<std::string> found;
        if (value != nullptr) {
            // A value whose text cannot be read comes back as an empty string, not as "not found".
            found = std::string(secret_value_get_text(value) ? secret_value_get_text(value) : "");
            secret_value_unref(value);
        }
        self->answer_value(std::move(found));
        // Deleting also removes the timer if it is still pending, so it can no longer fire on
        // freed memory.
        delete self;
    }

    static void on_stored(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PendingCall*>(data);
        GErrorPtr error;
        // Storing under attributes that already exist replaces the item instead of adding a second
        // one, as the SecondSetReplacesTheFirst test shows.
        if (!secret_service_store_finish(SECRET_SERVICE(source), result, error.out()))
            return self->finish_with(describe(error.get()));
        self->answer_done();
        delete self;
    }

    static void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PendingCall*>(data);
        GErrorPtr error;
        // FALSE without an error means there was nothing to remove, which is success.
        secret_service_clear_finish(SECRET_SERVICE(source), result, error.out());
        if (error)
            return self->finish_with(describe(error.get()));
        self->answer_done();
        delete self;
    }

    // Ends the call with a failure (a cancellation after the time limit is already answered).
    void finish_with(const std::string& message) {
        answer_error(message);
        delete this;
    }

    // The m_answered guard, shared with answer_value and answer_done, keeps the second of timer
    // and libsecret from answering again.
    void answer_error(const std::string& message) {
        if (m_answered)
            return;
        m_answered = true;
        if (m_on_get)
            m_on_get(fail(message));
        else
            m_on_done(fail(message));
    }
    // Reached only for Get, where m_on_get is always set.
    void answer_value(std::optional<std::string> value) {
        if (m_answered)
            return;
        m_answered = true;
        m_on_get(std::move(value));
    }
    // Reached only for Set and Remove, where m_on_done is always set.
    void answer_done() {
        if (m_answered)
            return;
        m_answered = true;
        m_on_done(Result<void>());
    }

  public:
    // Runs from the static callbacks through delete; removes the timer only while it is still
    // pending (m_timer not 0).
    ~PendingCall() {
        if (m_timer != 0)
            g_source_remove(m_timer);
    }

  private:
    Operation m_operation;
    std::string m_account;
    std::string m_value;
    Keychain::GetDone m_on_get;
    Keychain::Done m_on_done;
    GObjectPtr<GCancellable> m_cancellable;
    GObjectPtr<SecretService> m_service;
    // 0 means no pending timer: either the limit has fired or the call never started.
    guint m_timer = 0;
    bool m_answered = false;
};

} // namespace

SecretKeychain::SecretKeychain(std::chrono::milliseconds answer_within)
    : m_answer_within(answer_within) {}

// A failed check answers before the function returns and allocates nothing. Otherwise the
// PendingCall owns itself and is answered later from the main loop.
void SecretKeychain::get_async(const std::string& account, GetDone done) {
    if (auto valid = check_account(account); !valid)
        return done(fail(valid.error()));
    auto* call = new PendingCall(Operation::Get, account, {}, std::move(done), {});
    call->start(m_answer_within);
}

// The value is checked as well as the account, with the same rules, so set refuses a NUL or
// non-UTF-8 value.
void SecretKeychain::set_async(const std::string& account, const std::string& value, Done done) {
    if (auto valid = check_account(account); !valid)
        return done(valid);
    if (auto valid = check_text(value, "value"); !valid)
        return done(valid);
    auto* call = new PendingCall(Operation::Set, account, value, {}, std::move(done));
    call->start(m_answer_within);
}

void SecretKeychain::remove_async(const std::string& account, Done done) {
    if (auto valid = check_account(account); !valid)
        return done(valid);
    auto* call = new PendingCall(Operation::Remove, account, {}, {}, std::move(done));
    call->start(m_answer_within);
}

// Synchronous with no cancellable, so it blocks the calling thread until the service answers.
Result<std::optional<std::string>> SecretKeychain::get(const std::string& account) {
    if (auto valid = check_account(account); !valid)
        return fail(valid.error());
    GErrorPtr error;
    SecretPasswordPtr password(secret_password_lookup_sync(password_schema(), nullptr, error.out(),
                                                           "service", kKeychainService, "account",
                                                           account.c_str(), nullptr));
    if (error)
        return fail(describe(error.get()));
    // No error and no password means no item, which is success with an empty optional.
    if (!password)
        return std::optional<std::string>();
    // Copied into the std::string before SecretPasswordPtr frees and wipes libsecret's buffer.
    return std::optional<std::string>(password.get());
}

Result<void> SecretKeychain::set(const std::string& account, const std::string& value) {
    if (auto valid = check_account(account); !valid)
        return valid;
    if (auto valid = check_text(value, "value"); !valid)
        return valid;
    GErrorPtr error;
    // Same label format as the asynchronous store, so both paths write identical items.
    std::string label = std::string(kKeychainService) + " (" + account + ")";
    bool stored = secret_password_store_sync(
        password_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
        error.out(), "service", kKeychainService, "account", account.c_str(), nullptr);
    // A failed store always sets the error, so describe gets a real message.
    if (!stored)
        return fail(describe(error.get()));
    return {};
}

Result<void> SecretKeychain::remove(const std::string& account) {
    if (auto valid = check_account(account); !valid)
        return valid;
    GErrorPtr error;
    // FALSE without an error means there was nothing to remove, which is success.
    secret_password_clear_sync(password_schema(), nullptr, error.out(), "service", kKeychainService,
                               "account", account.c_str(), nullptr);
    if (error)
        return fail(describe(error.get()));
    return {};
}

} // namespace korvane
