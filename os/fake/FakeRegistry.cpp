/*
 * Keeps registry keys in an ordered map from a root and a lower-cased, trimmed path to that key's
 * values, each value filed under its lower-cased name together with its name as written and its
 * data. Set-up calls such as addKey, setString and the deny calls build this state, and createKey,
 * openKey and the handle calls answer the code under test from it. openKey hands out increasing
 * handles that it records in open_ until closeKey drops them. Every handle call looks its handle
 * up in open_ first, so a closed handle fails every read and write.
 */
#include "os/fake/FakeRegistry.h"

#include <cctype>
#include <sstream>

namespace os::fake {

namespace {
std::string folded(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
} // namespace

// Case is folded and leading and trailing backslashes are stripped, so "\Software\Foo\" and
// "software\foo" give the same id.
FakeRegistry::KeyId FakeRegistry::id(RegistryRoot root, const std::string& path) {
    std::string p = folded(path);
    while (!p.empty() && p.front() == '\\')
        p.erase(p.begin());
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    return {root, p};
}

// True for top itself, or for a path under it at a backslash boundary: with top "a\b", "a\b\c" is
// below it but "a\bc" is not.
bool FakeRegistry::below(const std::string& path, const std::string& top) {
    return path == top || (path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '\\');
}

FakeRegistry& FakeRegistry::addKey(RegistryRoot root, const std::string& path) {
    KeyId k = id(root, path);
    // Every key above exists too.
    for (size_t at = k.second.find('\\'); at != std::string::npos; at = k.second.find('\\', at + 1))
        keys_[{root, k.second.substr(0, at)}];
    keys_[k];
    return *this;
}

FakeRegistry& FakeRegistry::setString(RegistryRoot root, const std::string& path, const std::string& name,
                                      const std::string& data) {
    addKey(root, path);
    // The value is found by its folded name but keeps the name as given, so a later write with
    // other casing replaces both the spelling and the data.
    keys_[id(root, path)][folded(name)] = {name, data};
    return *this;
}

FakeRegistry& FakeRegistry::denyCreate(RegistryRoot root, const std::string& path) {
    denyCreate_.insert(id(root, path));
    return *this;
}

FakeRegistry& FakeRegistry::denyOpen(RegistryRoot root, const std::string& path) {
    denyOpen_.insert(id(root, path));
    return *this;
}

FakeRegistry& FakeRegistry::denyChange(RegistryRoot root, const std::string& path) {
    denyChange_.insert(id(root, path));
    return *this;
}

bool FakeRegistry::hasKey(RegistryRoot root, const std::string& path) const { return keys_.count(id(root, path)); }

std::optional<std::string> FakeRegistry::value(RegistryRoot root, const std::string& path,
                                               const std::string& name) const {
    auto k = keys_.find(id(root, path));
    if (k == keys_.end())
        return std::nullopt;
    auto v = k->second.find(folded(name));
    if (v == k->second.end())
        return std::nullopt;
    return v->second.second;
}

std::string FakeRegistry::toString() const {
    std::ostringstream out;
    for (const auto& [k, values] : keys_) {
        // The root prints as its numeric enum value.
        out << "key " << static_cast<int>(k.first) << ":\\" << k.second << "\n";
        for (const auto& [lower, v] : values)
            out << "  " << v.first << " = \"" << v.second << "\"\n";
    }
    for (const auto& k : denyCreate_)
        out << "cannot create " << static_cast<int>(k.first) << ":\\" << k.second << "\n";
    for (const auto& k : denyOpen_)
        out << "cannot open " << static_cast<int>(k.first) << ":\\" << k.second << "\n";
    for (const auto& k : denyChange_)
        out << "cannot change " << static_cast<int>(k.first) << ":\\" << k.second << "\n";
    return out.str();
}

bool FakeRegistry::createKey(RegistryRoot root, const std::string& path) {
    KeyId k = id(root, path);
    if (keys_.count(k))
        return true;
    // A denial covers the denied key and every key below it. It is checked only for keys that do
    // not exist yet, because an existing key returned true above.
    for (const KeyId& denied : denyCreate_)
        if (denied.first == root && below(k.second, denied.second))
            return false;
    addKey(root, path);
    return true;
}

Registry::Key FakeRegistry::openKey(RegistryRoot root, const std::string& path) {
    KeyId k = id(root, path);
    // 0 is the failure handle, and next_ starts at 1, so no issued handle is 0.
    if (!keys_.count(k) || denyOpen_.count(k))
        return 0;
    Key key = next_++;
    open_[key] = k;
    return key;
}

void FakeRegistry::closeKey(Key key) { open_.erase(key); }

bool FakeRegistry::writeString(Key key, const std::string& name, const std::string& data) {
    auto k = open_.find(key);
    if (k == open_.end() || denyChange_.count(k->second))
        return false;
    keys_[k->second][folded(name)] = {name, data};
    return true;
}

std::optional<std::string> FakeRegistry::readString(Key key, const std::string& name) {
    auto k = open_.find(key);
    if (k == open_.end())
        return std::nullopt;
    auto& values = keys_[k->second];
    auto v = values.find(folded(name));
    if (v == values.end())
        return std::nullopt;
    return v->second.second;
}

bool FakeRegistry::valueExists(Key key, const std::string& name) { return readString(key, name).has_value(); }

bool FakeRegistry::deleteValue(Key key, const std::string& name) {
    auto k = open_.find(key);
    if (k == open_.end() || denyChange_.count(k->second))
        return false;
    // Returns false when no value had that name.
    return keys_[k->second].erase(folded(name)) > 0;
}

} // namespace os::fake
