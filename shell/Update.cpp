// The update check when the main window is first shown: the version file from the update
// server, the question, the installer, its signature, and the installer's start.
//
// The server and the public key come from "update.ini" in the program folder (UpdateSettings
// below); without a server address the check contacts nothing.
#include "shell/Update.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Internet.h"
#include "os/Seam.h"
#include "os/Signature.h"
#include "shell/Form1.h"
#include "shell/Globals.h"

#include <optional>

namespace shell {

namespace {

// The release this program offers to update to.
constexpr const char* OfferedRelease = "3.2";

std::string withoutTrailingSlashes(std::string text) {
    while (!text.empty() && (text.back() == '/' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<std::byte>> readWhole(const std::string& path) {
    try {
        auto file = os::get<os::Files>().open(path, os::Access::Read);
        std::vector<std::byte> bytes(file->size());
        file->readExact(bytes);
        return bytes;
    } catch (const os::InOutError&) {
        return std::nullopt;
    }
}
} // namespace

std::string updateSettingsPath() {
    return ProgramDir + "\\update.ini";
}

UpdateSettings readUpdateSettings() {
    UpdateSettings settings;
    if (!os::get<os::Files>().fileExists(updateSettingsPath())) return settings;
    os::TextReader in(updateSettingsPath());
    settings.server = withoutTrailingSlashes(trimmed(in.readLine().value_or("")));
    const std::string key = trimmed(in.readLine().value_or(""));
    if (!key.empty())
        settings.keyFile =
            key.find(':') != std::string::npos || key.front() == '\\' ? key : ProgramDir + "\\" + key;
    return settings;
}

bool DownloadFile(const std::string& SourceFile, const std::string& DestFile) {
    try {
        return os::get<os::Internet>().download(SourceFile, DestFile);
    } catch (...) {
        return false;
    }
}

bool installerIsAuthentic(const std::string& installer, const std::string& signature,
                          const std::string& keyFile) {
    if (keyFile.empty()) return false;
    auto key = readWhole(keyFile);
    auto data = readWhole(installer);
    auto sig = readWhole(signature);
    return key && data && sig && os::get<os::Signature>().verify(*data, *sig, *key);
}

void TForm1::FormShow(vcl::TObject*) {
    const UpdateSettings update = readUpdateSettings();
    if (update.server.empty()) return;
    if (!os::get<os::Internet>().connected()) return;

    const std::string versionFile = ProgramDir + "\\temp";
    if (!DownloadFile(update.server + "/zorvik_key", versionFile)) return;
    resetEX(versionFile);
    std::string firstLine;
    {
        os::TextReader in(versionFile);
        firstLine = in.readLine().value_or("");
    }
    if (firstLine != OfferedRelease) return;
    if (vcl::MessageDlg(LangTexts[lang::UpdateAvailable], vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) !=
        vcl::mrYes)
        return;

    const std::string installer = ProgramDir + "\\install.exe";
    const std::string signature = ProgramDir + "\\install.sig";
    // An installer whose signature is missing or does not match the shipped key is never run.
    if (!DownloadFile(update.server + "/download/zorvik_sk.exe", installer) ||
        !DownloadFile(update.server + "/download/zorvik_sk.exe.sig", signature) ||
        !installerIsAuthentic(installer, signature, update.keyFile)) {
        vcl::MessageDlg(LangTexts[lang::UpdateFailed], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    vcl::ExecuteFile(installer, "", "", vcl::sw::ShowDefault, this);
}

} // namespace shell
