#include "os/fake/FakeInternet.h"

#include "os/Files.h"
#include "os/Seam.h"

#include <algorithm>

namespace os::fake {

bool FakeInternet::download(const std::string& url, const std::string& file) {
    requests_.push_back(url);
    if (whileDownloading) whileDownloading(url);
    auto resource = resources_.find(url);
    if (resource == resources_.end()) return false;
    // Written through the installed files, so a full disk or a locked file fails the download.
    try {
        TextWriter out(file);
        out.write(resource->second);
    } catch (const InOutError&) {
        return false;
    }
    if (afterDownload) afterDownload(file);
    return true;
}

namespace {
std::string text(std::span<const std::byte> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
} // namespace

bool FakeSignature::verify(std::span<const std::byte> data, std::span<const std::byte> signature,
                           std::span<const std::byte> publicKey) {
    ++checks_;
    return std::find(valid_.begin(), valid_.end(),
                     std::make_tuple(text(publicKey), text(data), text(signature))) != valid_.end();
}

bool FakeTray::add(const TrayIcon& icon) {
    calls.push_back("add");
    if (refuse) return false;
    icons.push_back(icon);
    return true;
}

bool FakeTray::remove(const TrayIcon& icon) {
    calls.push_back("remove");
    auto it = std::find_if(icons.begin(), icons.end(),
                           [&](const TrayIcon& i) { return i.window == icon.window && i.id == icon.id; });
    if (refuse || it == icons.end()) return false;
    icons.erase(it);
    return true;
}

} // namespace os::fake
