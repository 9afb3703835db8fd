#include "link/transportkind.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace brevanto {
namespace {

constexpr std::string_view kTcpScheme = "tcp://";
constexpr std::string_view kHidScheme = "hid:";
constexpr std::string_view kHidrawPrefix = "hidraw";

// Loops of links end here as the kernel ends them.
constexpr int kMaxLinkHops = 40;

// The file a path names once its links are followed, even to a node that is
// not there now: only its name counts.
std::filesystem::path finalTarget(std::filesystem::path path) {
    std::error_code error;
    for (int hop = 0; hop < kMaxLinkHops && std::filesystem::is_symlink(path, error); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool namesHidrawNode(const std::string& path) {
    return finalTarget(path).filename().string().starts_with(kHidrawPrefix);
}

}  // namespace

TransportKind transportKindOf(const std::string& name) {
    if (name.starts_with(kTcpScheme)) {
        return TransportKind::Tcp;
    }
    if (name.starts_with(kHidScheme) || namesHidrawNode(name)) {
        return TransportKind::Hid;
    }
    return TransportKind::Serial;
}

}  // namespace brevanto
