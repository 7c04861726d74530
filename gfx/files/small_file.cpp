#include "gfx/files/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Windows (the MinGW build of the tool) has none of these flags and no pipe
// to wait on; there a file must be opened as bytes, not as text.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace {

using Refusal = SmallFileRead::Refusal;

SmallFileRead refused(Refusal refusal, std::string reason) {
    SmallFileRead r;
    r.refusal = refusal;
    r.reason = std::move(reason);
    return r;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "a socket";
#endif
    return "not a regular file";
}

std::string sizeText(std::uintmax_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

SmallFileRead readSmallFile(const std::string& path, std::uintmax_t maxBytes) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
    // The file is judged by what was opened, not by its name, so nothing can
    // be swapped in between the look and the read.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return refused(Refusal::Missing, "no such file");
        return refused(Refusal::Unreadable,
                       std::string("the file cannot be opened (") + std::strerror(error) + ")");
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return refused(Refusal::Unreadable, "the file cannot be opened");
    if (!S_ISREG(st.st_mode))
        return refused(Refusal::NotAFile, std::string("not a file but ") + kindOf(st.st_mode));
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) {
        return refused(Refusal::TooLarge, "larger than such a file can be (" + sizeText(size) +
                                              ", at most " + sizeText(maxBytes) + ")");
    }
    SmallFileRead r;
    r.bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < r.bytes.size()) {
        const ssize_t n = ::read(fd.get(), r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refused(Refusal::Unreadable, "the file could not be read");
        if (n == 0) break;  // it shrank while being read: take what is there
        done += static_cast<std::size_t>(n);
    }
    r.bytes.resize(done);
    return r;
}

std::string describeRefusal(const std::string& path, const SmallFileRead& read) {
    if (read.refusal == Refusal::Missing) return "cannot open " + path;
    return path + ": " + read.reason;
}
