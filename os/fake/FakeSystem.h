// One fake of every os interface, each installed for the life of the object. A test fixture holds
// one and reaches each fake by name. A fixture that needs a stand-in of its own for one interface
// installs it with os::Scoped after this (as a member declared later), and a test that changes one
// answer does the same for its scope: the latest installation answers, and each puts back the one
// before it.
#pragma once

#include "os/Seam.h"
#include "os/fake/FakeClock.h"
#include "os/fake/FakeCommandLine.h"
#include "os/fake/FakeDriveSet.h"
#include "os/fake/FakeDrives.h"
#include "os/fake/FakeDynamicLibrary.h"
#include "os/fake/FakeFileNames.h"
#include "os/fake/FakeFiles.h"
#include "os/fake/FakeInternet.h"
#include "os/fake/FakeMessages.h"
#include "os/fake/FakePower.h"
#include "os/fake/FakeProcess.h"
#include "os/fake/FakeRandom.h"
#include "os/fake/FakeRawVolumes.h"
#include "os/fake/FakeRegistry.h"
#include "os/fake/FakeSecurity.h"
#include "os/fake/FakeShell.h"
#include "os/fake/FakeSignature.h"
#include "os/fake/FakeTray.h"
#include "os/fake/FakeVersion.h"
#include "os/fake/FakeVolumes.h"
#include "os/fake/FakeVwin32.h"

namespace os::fake {

class FakeSystem {
  public:
    FakeSystem() = default;
    FakeSystem(const FakeSystem&) = delete;
    FakeSystem& operator=(const FakeSystem&) = delete;

    FakeFiles files;
    FakeFileNames fileNames{files};
    // The drives behind both the volume queries and the raw volumes.
    FakeDriveSet driveSet;
    FakeVolumes volumes{driveSet};
    FakeRawVolumes rawVolumes{driveSet};
    FakeDrives drives;
    FakeVersion version;
    FakeVwin32 vwin32;
    FakeMessages messages;
    FakeRegistry registry;
    FakeProcess process;
    FakeSecurity security;
    FakeShell shell;
    FakePower power;
    FakeClock clock;
    FakeInternet internet;
    FakeSignature signature;
    FakeTray tray;
    FakeRandom random;
    FakeCommandLine commandLine;
    FakeLibraryLoader libraries;

  private:
    // Declared after the fakes, so they are installed once every fake exists and taken out
    // before any of them goes.
    Scoped<Files> filesSlot_{files};
    Scoped<FileNames> fileNamesSlot_{fileNames};
    Scoped<Volumes> volumesSlot_{volumes};
    Scoped<RawVolumes> rawVolumesSlot_{rawVolumes};
    Scoped<Drives> drivesSlot_{drives};
    Scoped<Version> versionSlot_{version};
    Scoped<Vwin32> vwin32Slot_{vwin32};
    Scoped<Messages> messagesSlot_{messages};
    Scoped<Registry> registrySlot_{registry};
    Scoped<Process> processSlot_{process};
    Scoped<Security> securitySlot_{security};
    Scoped<Shell> shellSlot_{shell};
    Scoped<Power> powerSlot_{power};
    Scoped<Clock> clockSlot_{clock};
    Scoped<Internet> internetSlot_{internet};
    Scoped<Signature> signatureSlot_{signature};
    Scoped<Tray> traySlot_{tray};
    Scoped<SystemRandom> randomSlot_{random};
    Scoped<CommandLine> commandLineSlot_{commandLine};
    Scoped<DynamicLibraryLoader> librariesSlot_{libraries};
};

} // namespace os::fake
