// The adapters behind the update check against real Wine: the system's signature check over
// keys and signatures openssl made for this run (update-wine.sh), the blocking download, and
// the replacement of a file in one step.
#include <gtest/gtest.h>

#include "os/Files.h"
#include "os/Internet.h"
#include "os/Seam.h"
#include "os/Signature.h"
#include "os/win32/Install.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class UpdateAdapters : public ::testing::Test {
  protected:
    void SetUp() override {
        os::win32::installAll();
        const char* d = std::getenv("VELMORA_UPDATE_DIR");
        const char* u = std::getenv("VELMORA_UPDATE_URL");
        ASSERT_TRUE(d && u) << "run through tests/os/win32/update-wine.sh";
        dir = d;
        url = u;
    }
    std::vector<std::byte> read(const std::string& name) {
        auto file = os::get<os::Files>().open(dir + "\\" + name, os::Access::Read);
        std::vector<std::byte> bytes(file->size());
        file->readExact(bytes);
        return bytes;
    }
    bool verify(const std::vector<std::byte>& data, const std::vector<std::byte>& sig,
                const std::vector<std::byte>& key) {
        return os::get<os::Signature>().verify(data, sig, key);
    }
    std::string dir, url;
};

TEST_F(UpdateAdapters, ASignatureOfThePrivateKeyVerifiesAgainstItsPublicKeyOnly) {
    const auto data = read("installer.bin");
    const auto sig = read("installer.sig");
    const auto key = read("test.pub");
    EXPECT_TRUE(verify(data, sig, key));
    EXPECT_FALSE(verify(data, sig, read("other.pub")));

    auto tampered = data;
    tampered[tampered.size() / 2] ^= std::byte{1};
    EXPECT_FALSE(verify(tampered, sig, key));
    auto shorter = data;
    shorter.pop_back();
    EXPECT_FALSE(verify(shorter, sig, key));
    auto badSig = sig;
    badSig[0] ^= std::byte{0x80};
    EXPECT_FALSE(verify(data, badSig, key));
    EXPECT_FALSE(verify(data, {}, key));
    EXPECT_FALSE(verify(data, sig, {}));
    EXPECT_FALSE(verify(data, sig, data)) << "a key file that holds no key";
}

TEST_F(UpdateAdapters, DownloadsFromALoopbackServerAndReportsARefusedConnection) {
    auto& internet = os::get<os::Internet>();
    const std::string target = dir + "\\downloaded.txt";
    ASSERT_TRUE(internet.download(url + "/version.txt", target));
    const auto got = read("downloaded.txt");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.data()), got.size()), "3.2\r\n");
    // A missing resource is not checked here: the system stores the server's error page and
    // reports success, as it does on Windows; the signature check is what refuses it.
    EXPECT_FALSE(internet.download("http://127.0.0.1:1/refused", dir + "\\refused.txt"));
}

TEST_F(UpdateAdapters, ReplacingAFilePutsTheNewOneInPlaceOfTheOld) {
    auto& files = os::get<os::Files>();
    const std::string old = dir + "\\settings.ini", fresh = dir + "\\settings.ini.new";
    files.create(old)->write(std::as_bytes(std::span("old", 3)));
    files.create(fresh)->write(std::as_bytes(std::span("new!", 4)));
    ASSERT_TRUE(files.replaceFile(fresh, old));
    EXPECT_FALSE(files.fileExists(fresh));
    EXPECT_EQ(read("settings.ini").size(), 4u);
    EXPECT_FALSE(files.replaceFile(dir + "\\absent", old));
    EXPECT_EQ(read("settings.ini").size(), 4u);
}

} // namespace
