#pragma once
// SQLite access: owned handles, prepared statements, and a small pool of connections in WAL mode.
// SQLite failures inside a call (full disk, corrupt file) throw DatabaseError; the HTTP layer
// answers them with 500. Expected outcomes (no row, not enough tokens) are ordinary values.

#include "host/core/result.hpp"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cloud {

class DatabaseError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Finalizes the connection's kept statements, then closes it.
struct ConnectionCloser {
    void operator()(sqlite3* db) const;
};
using ConnectionHandle = std::unique_ptr<sqlite3, ConnectionCloser>;

// A prepared statement. Each connection keeps the statements it prepared and hands them out
// again for the same SQL, so the busy paths (balance, hold, charge) are parsed once.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    // Gives the statement back to its connection, reset, for the next use of the same SQL.
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view value);
    // Steps once; true while a row is ready to read.
    bool step();
    // Steps to the end, for statements that return no rows.
    void run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;

  private:
    sqlite3* m_db;
    std::string m_sql;
    sqlite3_stmt* m_statement = nullptr;
};

// Runs SQL without parameters or results (schema, BEGIN, COMMIT).
void execute(sqlite3* db, const char* sql);

class Database {
  public:
    // Opens (creating if needed) the file and its schema; `connections` bounds concurrent use.
    static Result<std::unique_ptr<Database>> open(const std::filesystem::path& file,
                                                  std::size_t connections);

    // A pooled connection for the lifetime of the lease; waits while all are in use.
    class Lease {
      public:
        Lease(Database& owner, ConnectionHandle connection);
        Lease(Lease&&) = default;
        ~Lease();
        sqlite3* get() const { return m_connection.get(); }

      private:
        Database* m_owner;
        ConnectionHandle m_connection;
    };
    Lease lease();

    // Runs `work(sqlite3*)` inside BEGIN IMMEDIATE ... COMMIT and returns what it returns. Writers
    // of this process queue on a mutex rather than spinning in SQLite's busy handler; an
    // exception rolls the transaction back and propagates.
    template <typename Work> auto write(Work&& work) {
        std::lock_guard writer(m_write_mutex);
        Lease connection = lease();
        execute(connection.get(), "BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work(connection.get()))>) {
                work(connection.get());
                execute(connection.get(), "COMMIT");
            } else {
                auto result = work(connection.get());
                execute(connection.get(), "COMMIT");
                return result;
            }
        } catch (...) {
            sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    // Only open() can make the key, so every Database has its schema.
    class OpenedKey {
        friend class Database;
        OpenedKey() = default;
    };
    Database(OpenedKey, std::vector<ConnectionHandle> connections);

  private:
    void give_back(ConnectionHandle connection);

    std::mutex m_pool_mutex;
    std::condition_variable m_returned;
    std::vector<ConnectionHandle> m_idle;
    std::mutex m_write_mutex;
};

} // namespace korvane::cloud
