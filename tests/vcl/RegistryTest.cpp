// The registry object over the fake registry: the Run value's road and its failures.
#include "vcl/Registry.h"
#include "os/fake/FakeSystem.h"

#include <gtest/gtest.h>

using namespace vcl;
using os::RegistryRoot;

namespace {

const std::string kRun = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kValue = "Velmora 3 (media manager)";

// registry is a reference into system, which is declared first and so is constructed before it.
class RegistryTest : public ::testing::Test {
  protected:
    os::fake::FakeSystem system;
    os::fake::FakeRegistry& registry = system.registry;
};

TEST_F(RegistryTest, CreatesAMissingKeyAndWritesReadsAndDeletesAString) {
    {
        TRegistry reg;
        reg.setRootKey(HKEY_LOCAL_MACHINE);
        // With create set to true, the missing key is created.
        ASSERT_TRUE(reg.OpenKey(kRun, true));
        reg.WriteString(kValue, "C:\\prog\\norvane.exe");
        EXPECT_TRUE(reg.ValueExists(kValue));
        EXPECT_EQ(reg.ReadString(kValue), "C:\\prog\\norvane.exe");
    }
    EXPECT_EQ(registry.value(RegistryRoot::LocalMachine, kRun, kValue), "C:\\prog\\norvane.exe")
        << registry.toString();
    EXPECT_EQ(registry.openKeys(), 0); // freed with the object

    TRegistry reg;
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kRun, false));
    EXPECT_TRUE(reg.DeleteValue(kValue));
    EXPECT_FALSE(reg.DeleteValue(kValue)); // absent: no error
    EXPECT_FALSE(reg.ValueExists(kValue));
    // Reading an absent value gives an empty string.
    EXPECT_EQ(reg.ReadString(kValue), "");
}

// Denying creation under "Software" makes OpenKey throw with the full path, and no part of the key
// is left behind.
TEST_F(RegistryTest, AKeyThatCannotBeCreatedRaisesWithItsPath) {
    registry.denyCreate(RegistryRoot::LocalMachine, "Software");
    TRegistry reg;
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    try {
        reg.OpenKey(kRun, true);
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), ("Failed to create key " + kRun).c_str());
    }
    EXPECT_FALSE(registry.hasKey(RegistryRoot::LocalMachine, kRun));
}

// The key already exists, so OpenKey with create set to true succeeds even though creation is
// denied.
TEST_F(RegistryTest, AnExistingKeyNeedsNoCreateRights) {
    registry.addKey(RegistryRoot::LocalMachine, kRun).denyCreate(RegistryRoot::LocalMachine, "Software");
    TRegistry reg;
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.OpenKey(kRun, true));
}

// When the key cannot be opened, OpenKey returns false without throwing, and reads and deletes
// report false; only WriteString throws, since no key is open.
TEST_F(RegistryTest, AKeyCreatedButNotOpenedIsPassedOverInSilence) {
    registry.denyOpen(RegistryRoot::LocalMachine, kRun);
    TRegistry reg;
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey(kRun, true));
    EXPECT_FALSE(reg.ValueExists(kValue));
    EXPECT_FALSE(reg.DeleteValue(kValue));
    EXPECT_THROW(reg.WriteString(kValue, "x"), ERegistryException);
}

// The value exists only under the current user: key and value names match whatever their letter
// case, but the local machine root does not see it.
TEST_F(RegistryTest, NamesIgnoreLetterCaseAndRootsAreApart) {
    registry.setString(RegistryRoot::CurrentUser, "Software\\X", "Name", "user");
    TRegistry reg;
    reg.setRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\x", false));
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\x", false));
    EXPECT_EQ(reg.ReadString("name"), "user");
}

} // namespace
