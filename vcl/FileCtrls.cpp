/*
 * Fills the drive, filter and directory controls from the os seam; most queries check os::slot
 * first, so a missing service leaves the list empty. The drive box lists lazily: its first
 * refresh, run by prepareContent, chooses the drive current at creation, and later refreshes keep
 * the chosen drive. Choosing a drive moves a linked TDirectoryListBox to that drive's root before
 * OnChange fires. The directory list only records and lists a path, while the outline makes the
 * path the process's current directory and throws when that fails.
 */
#include "vcl/FileCtrls.h"

#include "os/Drives.h"
#include "os/Files.h"
#include "os/Seam.h"
#include "os/Volumes.h"
#include "vcl/Dialogs.h"

#include <cctype>

namespace vcl {

namespace {

std::string rootOf(char letter) { return std::string(1, letter) + ":\\"; }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = upper(c);
    return s;
}

// "C:\data\" -> "C:\data"; a root keeps its backslash.
std::string withoutTrailingBackslash(std::string path) {
    // Keeps at least three characters so a root is never cut: "C:\data\\" becomes "C:\data".
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    if (path.size() == 2 && path[1] == ':')
        path += '\\';
    return path;
}

} // namespace

// --- TDriveComboBox ---------------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(TComponent* owner, std::string name) : TComboBox(owner, std::move(name)) {
    setStyle(csDropDownList);
    // With no Files service, or a current directory without a drive letter, startDrive_ stays 0
    // and the first listing falls back to the first drive.
    if (os::slot<os::Files>) {
        std::string dir = os::get<os::Files>().currentDirectory();
        if (dir.size() >= 2 && dir[1] == ':')
            startDrive_ = dir[0];
    }
}

void TDriveComboBox::prepareContent() const {
    // The first listing fills what every reader sees; the model is the same, only made later.
    if (!listed_) const_cast<TDriveComboBox*>(this)->refresh();
}

std::string TDriveComboBox::entryOf(char letter) const {
    letter = upper(letter);
    std::string root = rootOf(letter);
    // Without a Drives service the drive counts as NoRootDir, which is not removable, so its label
    // is still asked for.
    os::DriveType type = os::slot<os::Drives> ? os::get<os::Drives>().driveType(root) : os::DriveType::NoRootDir;
    return entryText(letter, volumePart(letter, type == os::DriveType::Removable));
}

std::string TDriveComboBox::volumePart(char letter, bool removable) {
    // A removable drive is never asked for its label, so listing does not spin a floppy.
    if (removable)
        return {};
    // The leading space stays even when no label can be read, giving "c: ".
    std::string part = " ";
    if (os::slot<os::Volumes>)
        if (auto identity = os::get<os::Volumes>().identity(rootOf(letter)))
            part += "[" + identity->label + "]";
    return part;
}

std::string TDriveComboBox::entryText(char letter, const std::string& volumePart) const {
    // The letter is cased alone first; with tcUpperCase the whole entry, label included, is
    // upper-cased, while tcLowerCase keeps the label's own case.
    std::string entry(1, textCase_ == tcUpperCase ? upper(letter) : lower(letter));
    entry += ':';
    entry += volumePart;
    return textCase_ == tcUpperCase ? upperAscii(entry) : entry;
}

void TDriveComboBox::refresh() {
    const bool first = !listed_;
    listed_ = true;
    // drive() is read before letters_ is cleared, because it indexes the old list; the first
    // listing uses startDrive_ instead.
    char chosen = first ? startDrive_ : drive();
    letters_.clear();
    volumeParts_.clear();
    if (os::slot<os::Drives>) {
        auto& drives = os::get<os::Drives>();
        const std::uint32_t present = drives.present();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            // present has bit 0 for A, so bit 2 set means C exists; a set bit whose root reports
            // NoRootDir is still skipped.
            if (!(present & (1u << (letter - 'A'))))
                continue;
            os::DriveType type = drives.driveType(rootOf(letter));
            if (type == os::DriveType::NoRootDir)
                continue;
            letters_.push_back(letter);
            // Labels are read once per refresh and kept, so a change of text case can redraw
            // without asking the volumes again.
            volumeParts_.push_back(volumePart(letter, type == os::DriveType::Removable));
        }
    }
    showEntries(chosen);
    // Only the first listing falls back to entry 0 when the chosen letter is not listed; a later
    // refresh may leave nothing chosen.
    if (first && itemIndex() < 0 && !letters_.empty())
        setItemIndex(0);
}

// The listed drives in the current text case, the chosen one kept.
void TDriveComboBox::showEntries(char chosen) {
    std::vector<std::string> entries;
    for (size_t i = 0; i < letters_.size(); ++i)
        entries.push_back(entryText(letters_[i], volumeParts_[i]));
    int index = -1;
    for (size_t i = 0; i < letters_.size(); ++i)
        if (upper(letters_[i]) == upper(chosen))
            index = static_cast<int>(i);
    replaceItems(std::move(entries), index);
}

char TDriveComboBox::drive() const {
    int i = itemIndex();
    if (i < 0 || i >= static_cast<int>(letters_.size()))
        return 0;
    return textCase_ == tcUpperCase ? upper(letters_[i]) : lower(letters_[i]);
}

void TDriveComboBox::setDrive(char letter) {
    // Lists again first, so a drive that appeared since can be chosen; a letter still not listed
    // returns here, after the refresh, without firing.
    refresh();
    for (size_t i = 0; i < letters_.size(); ++i) {
        if (upper(letters_[i]) != upper(letter))
            continue;
        setItemIndex(static_cast<int>(i));
        // The directory list moves to the drive's root before OnChange, so a handler already sees
        // it there.
        if (dirList_)
            dirList_->setDrive(upper(letter));
        fire(*this, OnChange, this);
        return;
    }
}

void TDriveComboBox::setTextCase(TTextCase textCase) {
    if (textCase == textCase_)
        return;
    if (!listed_) { // the first listing shows the entries in the new case
        textCase_ = textCase;
        return;
    }
    // Read before the case switches; drive() gives the letter in the old case, which showEntries
    // matches either way.
    char chosen = drive();
    textCase_ = textCase;
    // Only the case changes: the drives just listed are shown again, not asked for again.
    showEntries(chosen);
}

bool TDriveComboBox::handleItemChosen(int index) {
    prepareContent();
    if (!acceptsInput() || index < 0 || index >= static_cast<int>(letters_.size()))
        return true;
    // The letter is taken before refresh because a new listing may shift positions; the loop below
    // finds it again, or leaves the choice refresh kept when the drive is gone.
    char letter = letters_[index];
    refresh();
    for (size_t i = 0; i < letters_.size(); ++i)
        if (letters_[i] == letter)
            setItemIndex(static_cast<int>(i));
    if (dirList_)
        dirList_->setDrive(letter);
    return guarded([&] { fire(*this, OnChange, this); });
}

// --- TFilterComboBox --------------------------------------------------------------------------

TFilterComboBox::TFilterComboBox(TComponent* owner, std::string name) : TComboBox(owner, std::move(name)) {
    setStyle(csDropDownList);
    // Starts with one entry chosen, so mask() gives "*.*" before any setFilter.
    setFilter("All files (*.*)|*.*");
}

void TFilterComboBox::setFilter(const std::string& filter) {
    filter_ = filter;
    std::vector<std::string> texts;
    masks_.clear();
    // filterEntries keeps texts and masks in step, so masks_[i] belongs to item i.
    for (auto& [text, mask] : filterEntries(filter)) {
        texts.push_back(text);
        masks_.push_back(mask);
    }
    replaceItems(std::move(texts), 0);
}

std::string TFilterComboBox::mask() const {
    int i = itemIndex();
    if (i < 0 || i >= static_cast<int>(masks_.size()))
        return "*.*";
    return masks_[i];
}

bool TFilterComboBox::handleItemChosen(int index) { return TComboBox::handleItemChosen(index); }

// --- TDirectoryListBox ------------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 145, 97);
    setColor(clWindow);
    if (os::slot<os::Files>) {
        // Normalised, e.g. "C:\data\" to "C:\data", and listed at once; without a Files service
        // the list stays empty.
        directory_ = withoutTrailingBackslash(os::get<os::Files>().currentDirectory());
        list();
    }
}

void TDirectoryListBox::list() {
    items_.clear();
    // Splits after the three-character root: "C:\data\sub" gives "C:\", "data", "sub".
    if (directory_.size() >= 3) {
        items_.push_back(directory_.substr(0, 3));
        size_t at = 3;
        while (at < directory_.size()) {
            size_t slash = directory_.find('\\', at);
            items_.push_back(directory_.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
            if (slash == std::string::npos)
                break;
            at = slash + 1;
        }
    }
    pathLines_ = static_cast<int>(items_.size());
    // The last path line, the current folder, starts selected; with no path lines this is -1.
    itemIndex_ = pathLines_ - 1;
    if (os::slot<os::Drives> && !directory_.empty())
        for (const std::string& name : os::get<os::Drives>().subfolders(directory_))
            items_.push_back(name);
    changed(Property::Items);
}

std::string TDirectoryListBox::directoryOfLine(int line) const {
    if (line < 0 || line >= static_cast<int>(items_.size()))
        return directory_;
    if (line >= pathLines_)
        return directory_ + (directory_.back() == '\\' ? "" : "\\") + items_[line];
    std::string path = items_[0];
    for (int i = 1; i <= line; ++i)
        path += (i > 1 ? "\\" : "") + items_[i];
    return path;
}

void TDirectoryListBox::setDirectory(const std::string& path) {
    std::string normal = withoutTrailingBackslash(path);
    // An unchanged folder, after normalising, neither lists again nor fires OnChange.
    if (normal == directory_)
        return;
    directory_ = normal;
    list();
    fire(*this, OnChange, this);
}

void TDirectoryListBox::setDrive(char letter) { setDirectory(rootOf(letter)); }

bool TDirectoryListBox::handleOpenLine(int line) {
    if (!acceptsInput() || line < 0 || line >= static_cast<int>(items_.size()))
        return true;
    return guarded([&] { setDirectory(directoryOfLine(line)); });
}

bool TDirectoryListBox::handleSelect(int line) {
    if (!acceptsInput() || line < 0 || line >= static_cast<int>(items_.size()))
        return true;
    // Selecting only moves the highlight; the directory changes only when a line is opened.
    itemIndex_ = line;
    changed(Property::ItemIndex);
    return true;
}

// --- TDirectoryOutline ------------------------------------------------------------------------

TDirectoryOutline::TDirectoryOutline(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 145, 97);
    setColor(clWindow);
}

void TDirectoryOutline::setDirectory(const std::string& path) {
    std::string normal = withoutTrailingBackslash(path);
    // The current directory changes before the model does, so when it fails, directory_ keeps its
    // old value.
    if (!os::get<os::Files>().setCurrentDirectory(normal))
        throw os::InOutError(os::io::PathNotFound, normal);
    bool moved = normal != directory_;
    directory_ = normal;
    // Items are reported even for the same folder, but OnChange fires only when the folder moved.
    changed(Property::Items);
    if (moved)
        fire(*this, OnChange, this);
}

void TDirectoryOutline::setDrive(char letter) { setDirectory(rootOf(letter)); }

} // namespace vcl
