// The Internet functions of the system: whether the computer is connected, and a blocking
// download of one resource into a file.
#pragma once

#include <string>

namespace os {

class Internet {
  public:
    virtual ~Internet() = default;
    // The system's answer to whether the computer has a connection to the Internet.
    virtual bool connected() = 0;
    // Fetches the resource at `url` into `file`, overwriting it, and returns once the download
    // has ended; true exactly when the system reports success.
    virtual bool download(const std::string& url, const std::string& file) = 0;
};

} // namespace os
