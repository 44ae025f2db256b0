#pragma once
// The file layer: how the game reads and replaces the files a player or a developer keeps
// (settings files, resource lists, scenes, texts), whatever their content.
//
// Writes that last and land only where they are meant to: the file's bytes and the folder's names
// flushed to disk, for the replacement of a single file (ReplaceFileContents) and of a set of
// files that belong together (the scenes). A save never writes through a link it did not look
// at, never over a device, a pipe or a folder, and never over a file its user cannot write; the
// file it puts in place keeps the old file's mode.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace ztengine {

// The whole file, byte for byte. Only a regular file is read, behind links too: a pipe would hold
// the game until something writes to it, and a device such as /dev/zero never ends. False when
// the name leads to anything else or the file cannot be opened or read (nothing is printed);
// `error` (when given) then receives the system's error number (ENOENT for a file that is not
// there, EISDIR for a folder, EFBIG for a file larger than any of the game's, 16 MiB) or
// kNotARegularFile. A file another program holds a lease on is read once that program lets go,
// if it does within a few seconds; else the error is kHeldByAnotherProgram.
bool ReadWholeFile(const std::string& path, std::string& out, int* error = nullptr);

// ReadWholeFile's error for a name that leads to a pipe, a device or a socket.
inline constexpr int kNotARegularFile = -1;
// ReadWholeFile's error for a file another program holds on to (a lease it did not give up).
inline constexpr int kHeldByAnotherProgram = -2;

// The words for ReadWholeFile's `error` on `path`: the system's own, what the name leads to
// when that is no file ("it is a pipe, not a file"), or that another program holds it.
std::string ReadFailureText(const std::string& path, int error);

// Writes `bytes` to a new file beside the file and renames it over the file, which is replaced
// only once the new content is completely on disk. A `path` that is a link to a regular file (a
// player's files kept in a folder of their own) replaces the file at the end of its links, its
// new file made beside that one, and the link stays; so it does for a link whose chain ends in
// nothing, the file made where the chain leads when that folder is there (else nothing is
// written, and `why` names where it leads). The new file keeps the old one's mode. What earlier saves of the file cut
// short left beside it (regular files named as CreateDurableFileBeside names them) is removed.
// Nothing is written, and the result is false, when `path` or the end of its links is no regular
// file (a link to a folder, a device, a pipe or a socket, or such a thing itself), when a link's
// chain cannot be followed (a folder the user cannot enter, a loop), when the user may not write
// the file (a file made read-only stays as it is), or on any failure on the way (the rename over
// a file mounted on its own, say); the old file then stays as it was and `why` (when given)
// receives the words for the cause, naming the file the save tried to write when that is not
// `path`. Prints nothing.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* why = nullptr);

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
// link whose chain ends in nothing gives the name where it ends, when that name's folder is there
// (false otherwise); without, a link is replaced itself. False,
// with `why` holding the words for the player's line, when the name (or the end of its links) is
// no regular file (a folder, a device, a pipe, a socket), is a file the user may not write or one
// another program holds on to (a lease not given up within a few seconds), or is a link whose
// chain cannot be followed (a folder the user cannot enter, a loop, a file where a folder should
// be): the save then writes nothing.
bool FindSaveTarget(const std::string& name, bool followLinks, SaveTarget& target, std::string& why);

// Makes `path` as a new file (never through a link, never over anything that is there), writes
// `bytes`, gives it the mode (and, where allowed, the owner and group, or the group alone) of
// `like` when that file exists and flushes it to disk. False on any failure, with errno set to
// its cause.
bool CreateDurableFile(const std::string& path, std::string_view bytes, const SaveTarget& like);

// Makes a new file of a name no other file has, in the folder of `like.path`, as
// CreateDurableFile does; `path` receives the name: ".<file>.GrelvokVoskDungeon-saving.<8 letters
// or digits>", hidden and plainly the game's own, the file's name cut short (never inside a UTF-8
// letter) where the whole would pass the folder's longest name or 255 bytes.
bool CreateDurableFileBeside(const SaveTarget& like, std::string_view bytes, std::string& path);

// The name of a file of the game's own beside the file named `name`, kept there for `role`
// ("saving" for a new file not yet in place): ".<name>.GrelvokVoskDungeon-<role>", hidden and
// plainly the game's, never a name a player gives a copy by habit ("config.ini.old.tmp").
std::string OwnFileName(std::string_view name, std::string_view role);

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
