/*
 * Keeps commands in a map by name and runs them through one path. call finds the command and
 * refuses Deferred ones, then decode checks the arguments against the command's ArgSpec list.
 * After that it runs either the text body, whose JSON text is parsed back into a value, or the
 * sync body under run_guarded. The Args accessors read the decoded object and rely on decode
 * having checked presence and type. Closing steps are kept apart from commands and run by close.
 */
#include "host/core/command_registry.hpp"

#include <exception>
#include <utility>

namespace korvane {
namespace {

// Fills the end of decode's sentence, "needs the argument K as ..."; the return after the switch
// covers a value outside the enumerators.
const char* type_name(ArgType type) {
    switch (type) {
    case ArgType::Text:
        return "text";
    case ArgType::Boolean:
        return "a boolean";
    case ArgType::UnsignedInteger:
        return "an unsigned integer";
    case ArgType::TextArray:
        return "an array of text";
    case ArgType::Object:
        return "an object";
    case ArgType::Any:
        return "a JSON value";
    }
    return "a JSON value";
}

bool has_type(const Json& value, ArgType type) {
    switch (type) {
    case ArgType::Text:
        return value.is_string();
    case ArgType::Boolean:
        return value.is_boolean();
    case ArgType::UnsignedInteger:
        if (value.is_number_integer())
            return value.is_number_unsigned() || value.get<std::int64_t>() >= 0;
        if (value.is_number_float()) {
            // Whole numbers written as floats (1e3) count; the range check comes first so the
            // conversion below is defined.
            double number = value.get<double>();
            // Example: 3.0 casts to 3 and back to 3.0, so it is accepted; 1.5 casts to 1, and 1.0
            // differs from 1.5, so it is refused.
            return number >= 0 && number < 18446744073709551616.0 &&
                   number == static_cast<double>(static_cast<std::uint64_t>(number));
        }
        return false;
    case ArgType::TextArray:
        // An empty array passes, since no item fails.
        if (!value.is_array())
            return false;
        for (const auto& item : value)
            if (!item.is_string())
                return false;
        return true;
    case ArgType::Object:
        return value.is_object();
    case ArgType::Any:
        return true;
    }
    return false;
}

} // namespace

const std::string& Args::text(const std::string& key) const {
    // at throws on a missing key and get_ref on a non-string; for a required Text argument, decode
    // has already ruled both out.
    return m_object.at(key).get_ref<const std::string&>();
}

std::optional<std::string> Args::optional_text(const std::string& key) const {
    // has treats a null value as absent, so an explicit null also answers nullopt.
    if (!has(key))
        return std::nullopt;
    return m_object.at(key).get<std::string>();
}

bool Args::boolean(const std::string& key, bool fallback) const {
    return has(key) ? m_object.at(key).get<bool>() : fallback;
}

std::optional<std::uint64_t> Args::unsigned_integer(const std::string& key) const {
    if (!has(key))
        return std::nullopt;
    return m_object.at(key).get<std::uint64_t>();
}

std::vector<std::string> Args::text_array(const std::string& key) const {
    if (!has(key))
        return {};
    return m_object.at(key).get<std::vector<std::string>>();
}

const Json& Args::json(const std::string& key) const {
    // A static null lets a missing key answer a reference that stays valid after the call.
    static const Json null_value;
    auto it = m_object.find(key);
    return it == m_object.end() ? null_value : *it;
}

bool Args::has(const std::string& key) const {
    auto it = m_object.find(key);
    return it != m_object.end() && !it->is_null();
}

void CommandRegistry::add(std::string name, RunsOn runs_on, std::vector<ArgSpec> args,
                          SyncBody body) {
    // name is copied into the command here before it is moved into the map key below, so this
    // order matters. insert_or_assign replaces an earlier command of the same name.
    Command command{name, runs_on, std::move(args), std::move(body), {}};
    m_commands.insert_or_assign(std::move(name), std::move(command));
}

void CommandRegistry::add_text(std::string name, RunsOn runs_on, std::vector<ArgSpec> args,
                               TextBody body) {
    // The sixth member is text_body and sync_body stays empty; call checks text_body first.
    Command command{name, runs_on, std::move(args), {}, {}, std::move(body)};
    m_commands.insert_or_assign(std::move(name), std::move(command));
}

void CommandRegistry::add_closing_step(std::function<void()> step) {
    m_closing_steps.push_back(std::move(step));
}

void CommandRegistry::close() {
    // std::exchange empties the list before any step runs, so a second close finds nothing. A step
    // added during close goes into the new list and this call does not run it.
    for (auto& step : std::exchange(m_closing_steps, {}))
        step();
}

void CommandRegistry::add_deferred(std::string name, std::vector<ArgSpec> args, DeferredBody body) {
    Command command{name, RunsOn::Deferred, std::move(args), {}, std::move(body)};
    m_commands.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandRegistry::find(const std::string& name) const {
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(m_commands.size());
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, command] : m_commands)
        out.push_back(name);
    return out;
}

Result<Args> CommandRegistry::decode(const Command& command, Json args) const {
    // Anything but an object or null is refused; null means no arguments and becomes an empty
    // object.
    if (!args.is_null() && !args.is_object())
        return fail("Command " + command.name + " takes its arguments as one JSON object.");
    Json object = args.is_object() ? std::move(args) : Json::object();
    // Specs are checked in order and the first failure is answered. Keys without a spec are not
    // checked and stay in the object.
    for (const auto& spec : command.args) {
        auto it = object.find(spec.key);
        // A null value counts as absent, so an optional null is skipped and a required null is
        // reported as missing.
        bool absent = it == object.end() || it->is_null();
        if (absent) {
            if (spec.required == Required::Yes)
                return fail("Command " + command.name + " is missing the argument " + spec.key +
                            ".");
            continue;
        }
        if (!has_type(*it, spec.type))
            return fail("Command " + command.name + " needs the argument " + spec.key + " as " +
                        type_name(spec.type) + ".");
    }
    return Args(command.name, std::move(object));
}

Result<Json> CommandRegistry::call(const std::string& name, Json args) const {
    const Command* command = find(name);
    if (command == nullptr)
        return fail(unknown_command_message(name));
    if (command->runs_on == RunsOn::Deferred)
        return fail("Command " + name + " answers later and cannot be called directly.");
    auto decoded = decode(*command, std::move(args));
    if (!decoded)
        return fail(decoded.error());
    // A text body's answer is parsed back into JSON here, because call answers a value, not text.
    if (command->text_body) {
        auto text = run_as_text(*command, decoded.value());
        if (!text)
            return fail(text.error());
        return Json::parse(text.value());
    }
    return run_guarded(name, [&] { return command->sync_body(decoded.value()); });
}

Result<std::string> CommandRegistry::run_as_text(const Command& command, const Args& args) const {
    try {
        if (command.text_body)
            return command.text_body(args);
        auto result = command.sync_body(args);
        if (!result)
            return fail(result.error());
        // The output is compact, and invalid UTF-8 in strings is replaced rather than thrown.
        return result->dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception& e) {
        return fail("Command " + command.name + " failed: " + e.what());
    } catch (...) {
        return fail("Command " + command.name + " failed.");
    }
}

std::string unknown_command_message(const std::string& name) {
    // rfind from position 0 can only match at the start, so this is a prefix test.
    if (name.rfind("plugin:", 0) == 0)
        return "The operation " + name + " is not allowed.";
    return "Unknown command: " + name + ".";
}

Result<Json> run_guarded(const std::string& name, const std::function<Result<Json>()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return fail("Command " + name + " failed: " + e.what());
    } catch (...) {
        return fail("Command " + name + " failed.");
    }
}

} // namespace korvane
