/*
 * Provides the SQLite layer: opening and pooling connections, the schema, and reuse of prepared
 * statements. Database::open fills the pool; lease hands out a connection, and its Lease gives it
 * back and wakes a waiter. A Statement takes an idle prepared statement for its connection and SQL
 * from a process-wide cache, or prepares one. Its destructor resets the statement and returns it
 * to that cache. ConnectionCloser drains a connection's cached statements before closing it.
 */
#include "cloud/database.hpp"

#include <unordered_map>

namespace korvane::cloud {
namespace {

// Every statement uses IF NOT EXISTS, so running it on each open leaves an existing database's
// tables and data as they are.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    display_name TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS wallets (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    balance INTEGER NOT NULL CHECK (balance >= 0)
);
CREATE TABLE IF NOT EXISTS daily_grants (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    granted INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    revoked_at INTEGER
);
CREATE TABLE IF NOT EXISTS sign_in_codes (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL,
    salt TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    wrong_tries INTEGER NOT NULL DEFAULT 0,
    dead INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS sign_in_codes_by_email ON sign_in_codes (email, created_at);
-- Tokens set aside for AI requests being answered. A row lives from the set-aside to the charge
-- (or the release); rows left by a crash are released when the service starts.
CREATE TABLE IF NOT EXISTS holds (
    id INTEGER PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    amount INTEGER NOT NULL CHECK (amount > 0),
    created_at INTEGER NOT NULL
);
-- Every change of a wallet, written in the same transaction as the change. "opening" is the
-- balance an account had when its database first got this table.
CREATE TABLE IF NOT EXISTS ledger (
    id INTEGER PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    kind TEXT NOT NULL
        CHECK (kind IN ('opening', 'welcome', 'grant', 'hold', 'charge', 'release')),
    amount INTEGER NOT NULL CHECK (amount >= 0),
    hold_id INTEGER,
    created_at INTEGER NOT NULL
);
-- Wrong codes per address across codes; each one past the free ones blocks the address longer.
CREATE TABLE IF NOT EXISTS sign_in_guards (
    email TEXT PRIMARY KEY,
    wrong_tries INTEGER NOT NULL,
    last_wrong_at INTEGER NOT NULL,
    blocked_until INTEGER NOT NULL
);
)sql";

// Idle prepared statements per connection. A connection is used by one thread at a time, but
// the map of connections is shared, hence the lock.
struct StatementCache {
    std::mutex mutex;
    // A multimap because several Statements with the same SQL can be live at once on one
    // connection, each returning its own handle.
    std::unordered_map<sqlite3*, std::unordered_multimap<std::string, sqlite3_stmt*>> idle;
};

StatementCache& statement_cache() {
    static StatementCache cache;
    return cache;
}

sqlite3_stmt* cached_statement(sqlite3* db, std::string_view sql) {
    auto& cache = statement_cache();
    std::lock_guard lock(cache.mutex);
    // operator[] creates the connection's entry on first use; ConnectionCloser removes it.
    auto& kept = cache.idle[db];
    const auto found = kept.find(std::string(sql));
    if (found == kept.end())
        return nullptr;
    sqlite3_stmt* statement = found->second;
    // Taken out while in use, so no second Statement on the connection can get the same handle.
    kept.erase(found);
    return statement;
}

[[noreturn]] void throw_error(sqlite3* db, std::string_view what) {
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
}

Result<ConnectionHandle> open_connection(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    // NOMUTEX drops SQLite's per-connection lock; the pool gives each connection to one thread at
    // a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int status = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    // Wrapped before the status check, since SQLite may return a handle even when opening fails,
    // and that handle must still be closed.
    ConnectionHandle connection(raw);
    if (status != SQLITE_OK)
        return fail("Couldn't open the database " + file.string() + ": " +
                    (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(status)));
    // Another process (an operator's sqlite3 shell) may hold the write lock for a moment.
    sqlite3_busy_timeout(connection.get(), 5000);
    try {
        execute(connection.get(), "PRAGMA foreign_keys = ON");
        execute(connection.get(), "PRAGMA synchronous = NORMAL");
        // A charge writes its wallet, hold and ledger pages (about six WAL pages a request);
        // checkpoints, each with its syncs, come every ~600 requests rather than every ~160.
        execute(connection.get(), "PRAGMA wal_autocheckpoint = 4000");
    } catch (const DatabaseError& error) {
        return fail(error.what());
    }
    return connection;
}

} // namespace

void ConnectionCloser::operator()(sqlite3* db) const {
    // Statements are collected under the lock and finalized after it, keeping SQLite calls out of
    // the shared critical section. sqlite3_close_v2 defers the close while statements held by live
    // Statements remain unfinalized.
    std::vector<sqlite3_stmt*> statements;
    {
        auto& cache = statement_cache();
        std::lock_guard lock(cache.mutex);
        const auto found = cache.idle.find(db);
        if (found != cache.idle.end()) {
            for (const auto& [sql, statement] : found->second)
                statements.push_back(statement);
            cache.idle.erase(found);
        }
    }
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(db);
}

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db), m_sql(sql) {
    m_statement = cached_statement(db, sql);
    // Prepared only on a cache miss; SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be
    // kept and reused.
    if (m_statement == nullptr &&
        sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_statement, nullptr) != SQLITE_OK) {
        // Finalizing a null statement is a no-op, so this covers prepare failing with or without a
        // handle.
        sqlite3_finalize(m_statement);
        throw_error(db, "prepare");
    }
}

Statement::~Statement() {
    // Resetting and clearing bindings means the next user of this SQL starts from an unbound
    // statement.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    auto& cache = statement_cache();
    std::lock_guard lock(cache.mutex);
    cache.idle[m_db].emplace(std::move(m_sql), m_statement);
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        throw_error(m_db, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    if (sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        throw_error(m_db, "bind");
    return *this;
}

bool Statement::step() {
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW)
        return true;
    if (status == SQLITE_DONE)
        return false;
    // Any other status, such as SQLITE_BUSY or SQLITE_CONSTRAINT, throws; throw_error never
    // returns.
    throw_error(m_db, "step");
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string Statement::text(int column) const {
    // The text is fetched before its byte count; a NULL column gives an empty string.
    const auto* bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
}

void execute(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw_error(db, sql);
}

Result<std::unique_ptr<Database>> Database::open(const std::filesystem::path& file,
                                                 std::size_t connections) {
    std::vector<ConnectionHandle> pool;
    // Asking for zero connections still opens one, so lease always has something to wait for.
    for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) {
        auto connection = open_connection(file);
        if (!connection)
            return fail(connection.error());
        // Only the first connection sets WAL and creates the schema; WAL mode is stored in the
        // file, so later connections open in it too. On failure, the connections already pooled
        // close as the vector goes out of scope.
        if (i == 0) {
            try {
                // WAL lets balance reads proceed while a charge is being written.
                execute(connection->get(), "PRAGMA journal_mode = WAL");
                execute(connection->get(), schema);
            } catch (const DatabaseError& error) {
                return fail("Couldn't prepare the database " + file.string() + ": " + error.what());
            }
        }
        pool.push_back(std::move(connection).value());
    }
    return std::make_unique<Database>(OpenedKey{}, std::move(pool));
}

Database::Database(OpenedKey, std::vector<ConnectionHandle> connections)
    : m_idle(std::move(connections)) {}

Database::Lease::Lease(Database& owner, ConnectionHandle connection)
    : m_owner(&owner), m_connection(std::move(connection)) {}

Database::Lease::~Lease() {
    // A moved-from Lease holds no connection and gives nothing back.
    if (m_connection)
        m_owner->give_back(std::move(m_connection));
}

Database::Lease Database::lease() {
    std::unique_lock lock(m_pool_mutex);
    // Blocks until give_back returns a connection; idle connections are handed out last-in
    // first-out.
    m_returned.wait(lock, [&] { return !m_idle.empty(); });
    ConnectionHandle connection = std::move(m_idle.back());
    m_idle.pop_back();
    return Lease(*this, std::move(connection));
}

void Database::give_back(ConnectionHandle connection) {
    {
        std::lock_guard lock(m_pool_mutex);
        m_idle.push_back(std::move(connection));
    }
    // Notified after the lock is released, so the woken waiter can take the mutex at once.
    m_returned.notify_one();
}

} // namespace korvane::cloud
