#include "os/fake/FakeInternet.h"

#include "os/Files.h"
#include "os/Seam.h"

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

} // namespace os::fake
