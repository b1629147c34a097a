#include "host/app/single_instance.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kShowRequest = "show\n";
constexpr const char* kShownAnswer = "shown\n";

std::string system_text(int error) {
    return std::strerror(error);
}

Result<void> make_private_folders(const std::string& folder) {
    if (folder.empty() || folder[0] != '/')
        return fail("The app data folder \"" + folder + "\" is not an absolute path.");
    std::size_t next = folder.find('/', 1);
    while (true) {
        const std::string prefix = folder.substr(0, next);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return fail("Couldn't create the folder " + prefix + ": " + system_text(errno));
        if (next == std::string::npos)
            return {};
        next = folder.find('/', next + 1);
    }
}

// A socket address for `folder`/name. Paths longer than a socket address holds are reached
// through the folder's descriptor ("/proc/self/fd/N/name"); `folder_fd` must stay open while
// the address is used.
struct SocketAddress {
    sockaddr_un address{};
    int folder_fd = -1;
    ~SocketAddress() {
        if (folder_fd >= 0)
            ::close(folder_fd);
    }
};

Result<void> fill_address(SocketAddress& out, const std::string& folder) {
    out.address.sun_family = AF_UNIX;
    std::string path = folder + "/" + kHandoverSocketName;
    if (path.size() >= sizeof out.address.sun_path) {
        out.folder_fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (out.folder_fd < 0)
            return fail("Couldn't open the folder " + folder + ": " + system_text(errno));
        path = "/proc/self/fd/" + std::to_string(out.folder_fd) + "/" + kHandoverSocketName;
    }
    std::memcpy(out.address.sun_path, path.c_str(), path.size() + 1);
    return {};
}

// Sends the request and waits for the answer until `deadline`. True when the running program
// said it showed its window.
bool ask_to_show(const std::string& folder, Clock::time_point deadline) {
    // A program whose loop has stopped (it is closing) never answers: give up on this attempt
    // after a while, so that the caller can look at the lock again.
    deadline = std::min(deadline, Clock::now() + std::chrono::seconds(2));
    SocketAddress where;
    if (!fill_address(where, folder))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool shown = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&where.address), sizeof where.address) ==
            0 &&
        ::send(fd, kShowRequest, std::strlen(kShowRequest), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(std::strlen(kShowRequest))) {
        std::string answer;
        char buffer[32];
        while (answer.find('\n') == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            pollfd waiting{fd, POLLIN, 0};
            int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        shown = answer == kShownAnswer;
    }
    ::close(fd);
    return shown;
}

Result<int> listen_in(const std::string& folder) {
    SocketAddress where;
    if (auto filled = fill_address(where, folder); !filled)
        return fail(filled.error());
    // A socket file left by a program that was killed: only the lock holder gets here.
    ::unlink(where.address.sun_path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail("Couldn't create the hand-over socket: " + system_text(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&where.address), sizeof where.address) != 0 ||
        ::listen(fd, 8) != 0) {
        int error = errno;
        ::close(fd);
        return fail("Couldn't listen in " + folder + ": " + system_text(error));
    }
    (void)::chmod(where.address.sun_path, 0600);
    return fd;
}

} // namespace

PrimaryInstance::PrimaryInstance(int lock_fd, int listen_fd, std::string folder)
    : m_lock_fd(lock_fd), m_listen_fd(listen_fd), m_folder(std::move(folder)) {}

PrimaryInstance::~PrimaryInstance() {
    stop_listening();
    if (m_lock_fd >= 0)
        ::close(m_lock_fd);
}

void PrimaryInstance::stop_listening() {
    if (m_listen_fd < 0)
        return;
    ::unlink((m_folder + "/" + kHandoverSocketName).c_str());
    ::close(m_listen_fd);
    m_listen_fd = -1;
}

void PrimaryInstance::answer_one(const std::function<void()>& show) {
    if (m_listen_fd < 0)
        return;
    int fd = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    std::string request;
    char buffer[32];
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (request.size() < std::strlen(kShowRequest) && request.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            break;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    if (request == kShowRequest) {
        show();
        (void)::send(fd, kShownAnswer, std::strlen(kShownAnswer), MSG_NOSIGNAL);
    }
    ::close(fd);
}

Result<InstanceClaim> claim_data_folder(const std::string& folder,
                                        std::chrono::milliseconds patience) {
    if (auto made = make_private_folders(folder); !made)
        return fail(made.error());
    const std::string lock_path = folder + "/" + kInstanceLockName;
    const auto deadline = Clock::now() + patience;
    while (true) {
        // Opened afresh each time: CLOEXEC, so the web view's helper processes never hold it.
        int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock_fd < 0 && (errno == EACCES || errno == EROFS)) {
            // A folder nobody can write to: no program can change the files in it either, so
            // there is nothing for a second one to break. The program runs and can read.
            InstanceClaim claim;
            claim.primary = std::make_unique<PrimaryInstance>(-1, -1, folder);
            return claim;
        }
        if (lock_fd < 0)
            return fail("Couldn't open " + lock_path + ": " + system_text(errno));
        if (::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
            auto listening = listen_in(folder);
            if (!listening) {
                ::close(lock_fd);
                return fail(listening.error());
            }
            // For people looking at the folder: which process holds it.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(lock_fd, 0) == 0)
                (void)::pwrite(lock_fd, pid.data(), pid.size(), 0);
            InstanceClaim claim;
            claim.primary = std::make_unique<PrimaryInstance>(lock_fd, *listening, folder);
            return claim;
        }
        const int error = errno;
        ::close(lock_fd);
        if (error != EWOULDBLOCK && error != EINTR)
            return fail("Couldn't lock " + lock_path + ": " + system_text(error));
        if (ask_to_show(folder, deadline))
            return InstanceClaim{};
        if (Clock::now() >= deadline)
            return fail("Korvane is already running with this data folder (" + folder +
                        ") and did not answer.");
        // Starting (not listening yet) or closing (not listening any more): try again soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void remove_leftover_temporary_files(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    while (dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // ".<file>.tmp-<pid>-<n>" from the stores' saves; "korvane-data.tmp" from older ones.
        const auto tmp = name.rfind(".tmp-");
        const bool save_temp = name.size() > 1 && name[0] == '.' && tmp != std::string::npos &&
                               tmp + 5 < name.size() &&
                               name.find_first_not_of("0123456789-", tmp + 5) == std::string::npos;
        if (!save_temp && name != "korvane-data.tmp")
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
    ::closedir(listing);
}

} // namespace korvane
