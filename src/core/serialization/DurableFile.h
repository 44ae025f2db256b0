#pragma once
// Writes that last and land only where they are meant to: the file's bytes and the folder's names
// flushed to disk, for the replacement of a single file (ReplaceFileContents) and of a set of
// files that belong together (the scenes). A save never writes through a link it did not look
// at, never over a device, a pipe or a folder, and never over a file its user cannot write; the
// file it puts in place keeps the old file's mode.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace ztengine {

// The file a save of a name puts its new content in place of.
struct SaveTarget {
    // The name the rename replaces: the name itself, or the file at the end of its links.
    std::string path;
    // Whether a file stands there now; a new one is made 0644 under the umask.
    bool exists = false;
    mode_t mode = 0644;
    uid_t owner = 0;
    gid_t group = 0;
};

// Finds what a save of `name` replaces and whether it may. With `followLinks`, a link that leads
// to a file gives that file (a player's settings kept in a folder of their own stay a link), and a
// link whose chain ends in nothing is replaced itself; without, a link is replaced itself. False,
// with `why` holding the words for the player's line, when the name (or the end of its links) is
// no regular file (a folder, a device, a pipe, a socket), is a file the user may not write, or is
// a link whose chain cannot be followed (a folder the user cannot enter, a loop, a file where a
// folder should be): the save then writes nothing.
bool FindSaveTarget(const std::string& name, bool followLinks, SaveTarget& target, std::string& why);

// Makes `path` as a new file (never through a link, never over anything that is there), writes
// `bytes`, gives it the mode (and, where allowed, the owner and group, or the group alone) of
// `like` when that file exists and flushes it to disk. False on any failure, with errno set to
// its cause.
bool CreateDurableFile(const std::string& path, std::string_view bytes, const SaveTarget& like);

// Makes a new file of a name no other file has, in the folder of `like.path`, as
// CreateDurableFile does; `path` receives the name: "<file>.<8 letters or digits>.tmp", the file's
// name cut short where the whole would pass the folder's longest name.
bool CreateDurableFileBeside(const SaveTarget& like, std::string_view bytes, std::string& path);

// Where the 8 letters or digits of CreateDurableFileBeside's names come from; null puts the
// game's own back. Gives the one it replaces. For tests that must know a name before it is made.
using TemporaryTagSource = std::string (*)();
TemporaryTagSource SetTemporaryTagSource(TemporaryTagSource source);

// Removes what an interrupted save of ours left at `path`: a regular file (a link by that name, or
// anything else, is no leftover of ours). True when nothing stands there any more; false, with
// errno EEXIST, when something other than a regular file does, or with unlink's error when the
// file cannot be removed.
bool RemoveLeftover(const std::string& path);

// Flushes the folder holding `path` to disk, so that renames and new names in it last.
bool SyncFolderOf(const std::string& path);

}  // namespace ztengine
