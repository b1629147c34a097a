#pragma once
// Test support: the real korvane-cloud program (built beside the test binary) as a child
// process on a free loopback port, for what only a process shows: kill -9, a second copy on the
// same port, the --audit command.

#include "host/test_support/temp_dir.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvane::cloud::test {

inline std::filesystem::path service_binary() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "korvane-cloud";
}

struct Finished {
    int exit_code = -1;
    std::string output; // stdout and stderr
};

// Runs korvane-cloud with `arguments` to its end (bounded by `limit`) and returns its output.
inline Finished run_service_command(const std::vector<std::string>& arguments,
                                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::string command =
        "timeout " + std::to_string(limit.count()) + " '" + service_binary().string() + "'";
    for (const auto& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>&1";
    Finished finished;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return finished;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        finished.output.append(buffer, got);
    const int status = ::pclose(pipe);
    finished.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

class ServiceProcess {
  public:
    // Starts the program on a free port with `extra` arguments; waits for it to listen.
    ServiceProcess(const std::filesystem::path& data, std::vector<std::string> extra = {})
        : m_data(data) {
        std::vector<std::string> arguments = {service_binary().string(), "--port", "0", "--data",
                                              data.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_log_start = log_size(); // a restart appends to the same log
        m_pid = ::fork();
        if (m_pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            std::vector<char*> argv;
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        m_port = wait_for_port();
    }
    ~ServiceProcess() { stop(SIGTERM); }

    int port() const { return m_port; }

    // Sends `signal` and waits for the process to end.
    void stop(int signal) {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, signal);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

  private:
    int wait_for_port() const {
        const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)");
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::smatch match;
            std::string log;
            if (std::filesystem::exists(m_data / "korvane-cloud.log"))
                log = test_support::read_file(m_data / "korvane-cloud.log").substr(m_log_start);
            if (std::regex_search(log, match, listening))
                return std::stoi(match[1].str());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    std::size_t log_size() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_data / "korvane-cloud.log", error);
        return error ? 0 : static_cast<std::size_t>(size);
    }

    std::filesystem::path m_data;
    std::size_t m_log_start = 0;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace korvane::cloud::test
