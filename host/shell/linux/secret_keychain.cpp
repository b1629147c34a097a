#include "host/shell/linux/secret_keychain.hpp"

#include "host/shell/linux/glib_ptr.hpp"

#include <libsecret/secret.h>

namespace korvane {
namespace {

// Only the attributes identify an item, so entries written by other tools under the same
// service and account are the same entries.
const SecretSchema* password_schema() {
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
    if (text.find('\0') != std::string::npos)
        return fail(std::string("The keychain can't take a ") + what +
                    " that contains a NUL character.");
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return fail(std::string("The keychain can't take a ") + what + " that isn't UTF-8 text.");
    return {};
}

Result<void> check_account(const std::string& account) {
    if (account.empty())
        return fail("The keychain can't address an entry with an empty key.");
    return check_text(account, "key");
}

// The message without the D-Bus error name that GDBus puts in front of remote errors.
std::string describe(GError* error) {
    if (error != nullptr)
        g_dbus_error_strip_remote_error(error);
    return one_line(error);
}

} // namespace

Result<std::optional<std::string>> SecretKeychain::get(const std::string& account) {
    if (auto valid = check_account(account); !valid)
        return fail(valid.error());
    GErrorPtr error;
    SecretPasswordPtr password(secret_password_lookup_sync(password_schema(), nullptr, error.out(),
                                                           "service", kKeychainService, "account",
                                                           account.c_str(), nullptr));
    if (error)
        return fail(describe(error.get()));
    if (!password)
        return std::optional<std::string>();
    return std::optional<std::string>(password.get());
}

Result<void> SecretKeychain::set(const std::string& account, const std::string& value) {
    if (auto valid = check_account(account); !valid)
        return valid;
    if (auto valid = check_text(value, "value"); !valid)
        return valid;
    GErrorPtr error;
    std::string label = std::string(kKeychainService) + " (" + account + ")";
    bool stored = secret_password_store_sync(
        password_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
        error.out(), "service", kKeychainService, "account", account.c_str(), nullptr);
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
