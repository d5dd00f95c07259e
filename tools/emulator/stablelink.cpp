#include "stablelink.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ledemu {
namespace {

std::optional<std::string> linkTarget(const std::string &path)
{
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || std::size_t(n) == target.size())
        return std::nullopt;
    target.resize(std::size_t(n));
    return target;
}

// Why an existing path is not ours to take, or nothing when it is a dangling link.
std::optional<std::string> whyNotTaken(const std::string &path, const std::string &ours)
{
    struct stat own { };
    if (::lstat(path.c_str(), &own) != 0)
        return std::nullopt; // gone meanwhile
    if (!S_ISLNK(own.st_mode))
        return path + " existuje a není to symbolický odkaz; zůstává, jak je";
    const std::string target = linkTarget(path).value_or("?");
    // An earlier run's, whose pseudo-terminal's number has come round to this run.
    if (target == ours)
        return std::nullopt;
    struct stat pointee { };
    if (::stat(path.c_str(), &pointee) == 0) {
        // A pseudo-terminal's node lasts exactly as long as its master side is open, so
        // one that is still there belongs to a program that runs.
        if (S_ISCHR(pointee.st_mode))
            return path + " ukazuje na " + target
                   + ", terminál, který se používá (neběží na něm jiný emulátor?); zůstává, jak je";
        return path + " je symbolický odkaz na " + target + ", který existuje; zůstává, jak je";
    }
    if (errno != ENOENT)
        return path + " je symbolický odkaz na " + target + ": " + std::strerror(errno) + "; zůstává, jak je";
    return std::nullopt;
}

} // namespace

StableLink::StableLink(std::string path, std::string target)
    : m_path(std::move(path))
    , m_target(std::move(target))
{
}

std::unique_ptr<StableLink> StableLink::make(const std::string &path, const std::string &target, std::string &error)
{
    // symlink() refuses any existing path, so only a link found dangling is removed, and a
    // second emulator starting at the same moment finds the first one's link in use.
    int failure = EEXIST;
    for (int attempt = 0; attempt < 3 && failure == EEXIST; ++attempt) {
        if (::symlink(target.c_str(), path.c_str()) == 0)
            return std::unique_ptr<StableLink>(new StableLink(path, target));
        failure = errno;
        if (failure != EEXIST)
            break;
        if (const auto why = whyNotTaken(path, target)) {
            error = *why;
            return nullptr;
        }
        ::unlink(path.c_str());
    }
    error = "odkaz " + path + " nelze vytvořit: " + std::strerror(failure);
    return nullptr;
}

StableLink::~StableLink()
{
    // Whatever the user put at the path since (a file, another link) stays.
    if (linkTarget(m_path) == m_target)
        ::unlink(m_path.c_str());
}

} // namespace ledemu
