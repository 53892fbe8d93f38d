// Drive, filter and directory controls. They ask the os seam for drive types, volume labels,
// folders and the current directory (os/Drives.h, os/Volumes.h, os/Files.h).
#pragma once

#include "vcl/StdCtrls.h"

#include <string>
#include <vector>

namespace vcl {

class TDirectoryListBox;

enum class TTextCase { tcLowerCase, tcUpperCase };
using enum TTextCase;

// The drives A to Z that exist, one entry each: "c: [LABEL]" (the volume label in brackets,
// "c: []" without one), a removable drive as "a:" alone, so that listing never touches a
// floppy; in upper case with tcUpperCase. A remote drive shows its label like a fixed one.
class TDriveComboBox : public TComboBox {
  public:
    explicit TDriveComboBox(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::DriveComboBox; }
    // Lists the drives again (also done on every setDrive). As in the class library, the
    // first listing waits until the list is needed (its window is made, or the entries, the
    // text or the choice are read), and then chooses the drive that was current when the
    // control was created.
    void refresh();
    // The chosen drive's letter, in the entries' case; 0 when no drive is listed.
    char drive() const;
    // Chooses the drive; fires OnChange (and moves the linked directory list to the drive's
    // current folder) when the letter is listed. A letter not listed changes nothing.
    void setDrive(char letter);
    TTextCase textCase() const { return textCase_; }
    void setTextCase(TTextCase textCase);
    // The directory list that follows the drive.
    void setDirList(TDirectoryListBox* list) { dirList_ = list; }
    // The entry text of one drive, as listed.
    std::string entryOf(char letter) const;

    bool handleItemChosen(int index);

    void prepareContent() const override;

  private:
    // What follows "x:" in a drive's entry: nothing for a removable drive, else " [label]"
    // (" " when the volume cannot be read).
    static std::string volumePart(char letter, bool removable);
    std::string entryText(char letter, const std::string& volumePart) const;
    void showEntries(char chosen);

    std::vector<char> letters_;
    std::vector<std::string> volumeParts_; // of letters_, as last listed
    TTextCase textCase_ = tcLowerCase;
    TDirectoryListBox* dirList_ = nullptr;
    bool listed_ = false;
    char startDrive_ = 0; // the current folder's drive at creation
};

// A filter "Text|*.ima|Other|*.iso;*.img" listed as its texts; mask() is the chosen entry's
// mask part. An odd trailing text without a mask is listed with an empty mask.
class TFilterComboBox : public TComboBox {
  public:
    explicit TFilterComboBox(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::FilterComboBox; }
    const std::string& filter() const { return filter_; }
    // Parses the filter into entries and chooses the first.
    void setFilter(const std::string& filter);
    // The chosen entry's mask; "*.*" with no entry chosen.
    std::string mask() const;
    const std::vector<std::string>& masks() const { return masks_; }

    bool handleItemChosen(int index);

  private:
    std::string filter_;
    std::vector<std::string> masks_;
};

// The folders of the current path, from the root down, then the subfolders of the current one.
class TDirectoryListBox : public TControl {
  public:
    explicit TDirectoryListBox(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::DirectoryListBox; }
    // "C:\data\sub", a root as "C:\".
    const std::string& directory() const { return directory_; }
    // Lists the folder's path and subfolders; fires OnChange when the folder changed. The
    // process's current directory is left alone.
    void setDirectory(const std::string& path);
    char drive() const { return directory_.empty() ? 0 : directory_[0]; }
    // Moves to the root of the drive.
    void setDrive(char letter);
    // Lines as shown: the path's folders ("C:\", "data", "sub") then the subfolders.
    const std::vector<std::string>& items() const { return items_; }
    // How many leading lines are the path (the rest are subfolders).
    int pathLines() const { return pathLines_; }
    int itemIndex() const { return itemIndex_; }
    // The folder a line stands for.
    std::string directoryOfLine(int line) const;

    TNotifyEvent OnChange;

    // The user opened a line (double click or Enter): that folder becomes the directory.
    bool handleOpenLine(int line);
    bool handleSelect(int line);

  private:
    void list();
    std::string directory_;
    std::vector<std::string> items_;
    int pathLines_ = 0;
    int itemIndex_ = -1;
};

// The folder tree of one drive; its directory is the process's current directory: setting it
// changes the current directory through the os seam.
class TDirectoryOutline : public TControl {
  public:
    explicit TDirectoryOutline(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::DirectoryOutline; }
    const std::string& directory() const { return directory_; }
    // Makes `path` the current directory and shows it; a folder that cannot be made current
    // raises os::InOutError with PathNotFound, as the run time's change of directory does.
    void setDirectory(const std::string& path);
    char drive() const { return directory_.empty() ? 0 : directory_[0]; }
    void setDrive(char letter); // its root

    TNotifyEvent OnChange;

  private:
    std::string directory_;
};

} // namespace vcl
