#include "vcl/Backend.h"

#include <cassert>

namespace vcl {

namespace {
Backend* installed = nullptr;
}

Backend& backend() {
    assert(installed && "no vcl backend is installed");
    return *installed;
}

bool hasBackend() { return installed != nullptr; }

void installBackend(Backend* backend) { installed = backend; }

} // namespace vcl
