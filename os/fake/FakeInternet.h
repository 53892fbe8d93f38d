// The Internet, signatures and the notification area in memory: resources by address, written
// into the installed os::Files when downloaded; signatures a test declares valid; tray icons.
#pragma once

#include "os/Internet.h"
#include "os/Signature.h"
#include "os/Tray.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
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

class FakeSignature : public Signature {
  public:
    // Declares `signature` a valid signature of `data` by `publicKey`; everything else is bad.
    FakeSignature& trust(const std::string& publicKey, const std::string& data,
                         const std::string& signature) {
        valid_.emplace_back(publicKey, data, signature);
        return *this;
    }
    int checks() const { return checks_; }

    bool verify(std::span<const std::byte> data, std::span<const std::byte> signature,
                std::span<const std::byte> publicKey) override;

  private:
    std::vector<std::tuple<std::string, std::string, std::string>> valid_;
    int checks_ = 0;
};

class FakeTray : public Tray {
  public:
    bool refuse = false;
    // Icons in the notification area now, and every add and remove in order ("add", "remove").
    std::vector<TrayIcon> icons;
    std::vector<std::string> calls;

    bool add(const TrayIcon& icon) override;
    bool remove(const TrayIcon& icon) override;
};

} // namespace os::fake
