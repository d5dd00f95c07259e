#pragma once

#include <memory>
#include <string>

namespace ledemu {

// A symbolic link that names the pseudo-terminal by a path of the user's choice. It takes
// the path only when nothing is there or a dangling link is (an earlier run's, whose
// pseudo-terminal is gone), and removes only the link it made, if it is still there.
class StableLink {
public:
    // Links path to target, or says in error why the path is left as it is.
    static std::unique_ptr<StableLink> make(const std::string &path, const std::string &target, std::string &error);
    ~StableLink();
    StableLink(const StableLink &) = delete;
    StableLink &operator=(const StableLink &) = delete;

private:
    StableLink(std::string path, std::string target);
    std::string m_path;
    std::string m_target;
};

} // namespace ledemu
