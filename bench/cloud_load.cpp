// Load test of korvane-cloud on loopback: 32 clients on kept-alive connections, each signed in
// to its own account, hammer GET /tokens/balance and then POST /inference (offline responder),
// bounded by a request count and a time limit per endpoint. Reports requests per second and
// p50/p99 latency.
//
//   cloud_load [--server PATH] [--clients N] [--requests N] [--seconds S]
//
// It starts the server itself (default: korvane-cloud beside this program) on a free port with
// a fresh data folder, and stops it at the end.

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings {
    fs::path server;
    int clients = 32;
    long requests = 20'000; // per endpoint, all clients together
    double seconds = 10;    // per endpoint
};

// Returns the whole file as bytes. A file that cannot be opened gives an empty string, because
// streaming an unopened buffer inserts nothing. `wait_for_port` depends on this while the log does
// not exist yet.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The running korvane-cloud: started with --port 0, its port read from the log it writes.
class ServerProcess {
  public:
    // After `fork`, the child sends its stderr to /dev/null and execs the server. If exec fails it
    // leaves with 127. If `fork` fails, `m_pid` stays -1, the destructor does nothing and
    // `wait_for_port` runs out of attempts.
    ServerProcess(const fs::path& binary, const fs::path& data) : m_data(data) {
        m_pid = fork();
        if (m_pid == 0) {
            const std::string data_arg = data.string();
            // Its log echo would interleave with the report; the log file keeps everything.
            std::freopen("/dev/null", "w", stderr);
            execl(binary.c_str(), binary.c_str(), "--port", "0", "--data", data_arg.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // SIGTERM and then `waitpid` make sure the server has exited before `main` leaves the scope
    // and deletes the data folder it writes into.
    ~ServerProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Polls the log every 10 ms for up to 500 attempts, about five seconds plus reading time. Each
    // attempt rereads the whole file, and the first matching line gives the port.
    std::optional<int> wait_for_port() const {
        const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)");
        for (int attempt = 0; attempt < 500; ++attempt) {
            std::smatch match;
            const std::string log = read_file(m_data / "korvane-cloud.log");
            if (std::regex_search(log, match, listening))
                return std::stoi(match[1].str());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

  private:
    fs::path m_data;
    pid_t m_pid = -1;
};

std::string code_for(const fs::path& data, const std::string& email) {
    for (const auto& entry : fs::directory_iterator(data / "outbox")) {
        if (entry.path().filename().string().find("-" + email + "-") == std::string::npos)
            continue;
        std::smatch match;
        const std::string text = read_file(entry.path());
        if (std::regex_search(text, match, std::regex("sign-in code is ([0-9]{6})")))
            return match[1].str();
    }
    return "";
}

// Requests a code, reads it from the outbox at once with no retry, and then verifies it. So the
// server must have written the mail before it answers the request. A transport failure or a status
// other than 200 gives nullopt.
std::optional<std::string> sign_in(httplib::Client& client, const fs::path& data,
                                   const std::string& email) {
    const nlohmann::json request = {{"email", email}};
    if (auto sent = client.Post("/api/v1/auth/otp/request", request.dump(), "application/json");
        !sent || sent->status != 200)
        return std::nullopt;
    const nlohmann::json verify = {{"email", email}, {"code", code_for(data, email)}};
    auto verified = client.Post("/api/v1/auth/otp/verify", verify.dump(), "application/json");
    if (!verified || verified->status != 200)
        return std::nullopt;
    // `parse` throws on a body that is not JSON, and `at` throws if there is no access_token.
    return nlohmann::json::parse(verified->body).at("access_token").get<std::string>();
}

// 127.0.0.N, any port: a source address for a client socket.
sockaddr_in from_loopback(int n) {
    // Value-initialised, so the port is 0 and `bind` lets the kernel pick one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000000u | static_cast<std::uint32_t>(n & 0xff));
    return address;
}

// `requests` counts every request sent, failed or not, since it is the number of latencies.
// `seconds` is the wall time of the whole phase, including starting threads and connecting. After
// `run_phase` the latencies are sorted in ascending order.
struct Figures {
    long requests = 0;
    long failures = 0; // no answer, or not 200
    double seconds = 0;
    std::vector<double> latencies_ms;
};

// Every client sends `send` on its own connection until the shared budget or the time is
// used up.
template <typename Send>
Figures run_phase(const Settings& settings, int port, const std::vector<std::string>& tokens,
                  Send send) {
    // Shared by all clients. `fetch_sub` returns the previous value, so exactly `requests` loop
    // tests see a positive budget across all threads. For example, with 20,000 at most 20,000
    // requests go out, and the counter then goes negative.
    std::atomic<long> budget = settings.requests;
    std::mutex mutex;
    Figures figures;
    // Taken before the threads start, so creating the threads and connecting count against the
    // time limit.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(settings.seconds));
    const auto started = Clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < settings.clients; ++i) {
        clients.emplace_back([&, i] {
            // One client per thread gives each thread its own kept-alive connection. `tokens[i]`
            // needs at least `clients` tokens, which `main` ensures.
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            // As the app's HTTP client does; otherwise a body sent after its headers waits for a
            // delayed ACK.
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30);
            const httplib::Headers headers = {{"Authorization", "Bearer " + tokens[i]}};
            std::vector<double> latencies;
            long failures = 0;
            // The budget is taken before the deadline is checked, so a thread that stops on time
            // has used one unit without sending. That is harmless, because the loop ends either
            // way.
            while (budget.fetch_sub(1) > 0 && Clock::now() < deadline) {
                const auto sent = Clock::now();
                const auto result = send(client, headers);
                // Failed requests are timed too, so the percentiles include them.
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!result || result->status != 200)
                    ++failures;
            }
            // Each thread merges its figures once, at the end, so the request loop never takes the
            // lock.
            std::lock_guard lock(mutex);
            figures.latencies_ms.insert(figures.latencies_ms.end(), latencies.begin(),
                                        latencies.end());
            figures.failures += failures;
        });
    }
    for (auto& client : clients)
        client.join();
    figures.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    figures.requests = static_cast<long>(figures.latencies_ms.size());
    // Sorted here because `percentile` and the max column in `report` expect ascending order.
    std::sort(figures.latencies_ms.begin(), figures.latencies_ms.end());
    return figures;
}

// Picks an index by truncating. With 20,000 samples, 0.99 × 19,999 = 19,799.01, which gives index
// 19,799. One sample gives index 0 for any share, and no samples give 0.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

// Requests per second is requests divided by the phase's wall time. The last column is the largest
// latency. The columns follow the header printed in `main`.
void report(const char* name, const Figures& figures) {
    std::printf("%-24s %8ld %8ld %8.2f %10.0f %8.3f %8.3f %8.3f\n", name, figures.requests,
                figures.failures, figures.seconds,
                static_cast<double>(figures.requests) / figures.seconds,
                percentile(figures.latencies_ms, 0.50), percentile(figures.latencies_ms, 0.99),
                figures.latencies_ms.empty() ? 0.0 : figures.latencies_ms.back());
}

// Flags come in flag/value pairs, and any unknown flag rejects the command line.
std::optional<Settings> parse(int argc, char** argv) {
    Settings settings;
    // /proc/self/exe is resolved to this program's real path, so the default server is looked for
    // beside the binary, not beside a symlink to it.
    settings.server = fs::canonical("/proc/self/exe").parent_path() / "korvane-cloud";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--server")
            settings.server = value;
        else if (flag == "--clients")
            settings.clients = std::max(1, std::stoi(value));
        else if (flag == "--requests")
            settings.requests = std::max(1L, std::stol(value));
        else if (flag == "--seconds")
            settings.seconds = std::max(0.1, std::stod(value));
        else
            return std::nullopt;
    }
    // An even argc means a flag without a value. For example, `cloud_load --clients` has argc 2,
    // the loop never runs, and the line is rejected here.
    if (argc % 2 == 0)
        return std::nullopt;
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    const auto settings = parse(argc, argv);
    if (!settings) {
        std::fprintf(stderr, "usage: cloud_load [--server PATH] [--clients N] [--requests N] "
                             "[--seconds S]\n");
        return 2;
    }
    // `mkdtemp` replaces the XXXXXX in place, so afterwards `pattern` holds the name of the folder
    // it created.
    std::string pattern = (fs::temp_directory_path() / "cloud-load-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path data = pattern;
    int status = 0;
    {
        // The enclosing braces end the server's lifetime before `remove_all`, so it is stopped and
        // reaped before its folder goes.
        ServerProcess server(settings->server, data);
        const auto port = server.wait_for_port();
        if (!port) {
            std::fprintf(stderr, "cloud_load: %s did not start\n", settings->server.c_str());
            status = 1;
        } else {
            std::vector<std::string> tokens;
            // Accounts sign in one after another, each on a fresh connection, before any phase
            // starts.
            for (int i = 0; i < settings->clients; ++i) {
                // The service gives one client address 40 codes per 10 minutes, so every 30
                // accounts sign in from another loopback address (127.0.0.2, 127.0.0.3, ...).
                httplib::Client setup("127.0.0.1", *port);
                setup.set_socket_options([source = from_loopback(2 + i / 30)](int fd) {
                    ::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source);
                });
                auto token = sign_in(setup, data, "load-" + std::to_string(i) + "@example.com");
                if (!token) {
                    std::fprintf(stderr, "cloud_load: sign-in %d failed\n", i);
                    status = 1;
                    break;
                }
                tokens.push_back(*token);
            }
            // The phases run only if every sign-in gave a token, which is what `run_phase` needs
            // for `tokens[i]`.
            if (status == 0) {
                std::printf("korvane-cloud load: %d clients, keep-alive, loopback, at most %ld "
                            "requests or %.0f s per endpoint\n",
                            settings->clients, settings->requests, settings->seconds);
                std::printf("%-24s %8s %8s %8s %10s %8s %8s %8s\n", "endpoint", "requests",
                            "failed", "seconds", "req/s", "p50 ms", "p99 ms", "max ms");
                // The two phases run one after the other, and each gets a fresh budget and
                // deadline.
                report("GET /tokens/balance",
                       run_phase(*settings, *port, tokens, [](auto& client, const auto& headers) {
                           return client.Get("/api/v1/tokens/balance", headers);
                       }));
                // Built once and captured by reference. All threads only read it.
                const std::string body =
                    R"({"messages":[{"role":"system","content":"You are the Korvane AI assistant."},)"
                    R"({"role":"user","content":"Summarise this month's invoices in one line."}],)"
                    R"("language":"en"})";
                report(
                    "POST /inference",
                    run_phase(*settings, *port, tokens, [&body](auto& client, const auto& headers) {
                        return client.Post("/api/v1/inference", headers, body, "application/json");
                    }));
            }
        }
    }
    // The error_code overload keeps a failed removal from throwing, and it does not change the
    // exit status.
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}
