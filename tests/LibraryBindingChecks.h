// Checks shared by the tests of the program's library bindings (LAME_ENC.DLL, CDRip.dll).
#pragma once

#include "os/Seam.h"
#include "os/fake/FakeDynamicLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace velmoratest {

// A library that lacks any one of its calls is refused whole, so that the program never starts
// with a call that leads nowhere: for each export in turn, `bind` over a library `name` offering
// all the others must give nothing.
template <class Bind>
void expectRefusedWithoutAnyOneCall(const std::string& name,
                                    const os::fake::FakeLibraryLoader::Exports& exports, Bind bind) {
    for (const auto& [missing, unused] : exports) {
        os::fake::FakeLibraryLoader partial;
        auto others = exports;
        others.erase(missing);
        partial.addLibrary(name, others);
        os::Scoped<os::DynamicLibraryLoader> installed(partial);
        EXPECT_EQ(bind(), nullptr) << name << " without " << missing;
    }
}

} // namespace velmoratest
