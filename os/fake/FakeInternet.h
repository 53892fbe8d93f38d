// The Internet in memory: resources by address, written into the installed os::Files when
// downloaded.
#pragma once

#include "os/Internet.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace os::fake {

class FakeInternet : public Internet {
  public:
    bool online = true;
    // A resource the server has; a download of any other address fails.
    FakeInternet& serve(const std::string& url, const std::string& contents) {
        resources_[url] = contents;
        return *this;
    }
    // Every address asked for, in order; and how often the connection was asked about.
    const std::vector<std::string>& requests() const { return requests_; }
    int connectionChecks() const { return connectionChecks_; }

    // Runs at the start of every download, before the file is written: a test looks at the
    // state of the program while it waits for the server.
    std::function<void(const std::string& url)> whileDownloading;
    // Runs after a download that wrote its file.
    std::function<void(const std::string& file)> afterDownload;

    bool connected() override {
        ++connectionChecks_;
        return online;
    }
    bool download(const std::string& url, const std::string& file) override;

  private:
    std::map<std::string, std::string> resources_;
    std::vector<std::string> requests_;
    int connectionChecks_ = 0;
};

} // namespace os::fake
