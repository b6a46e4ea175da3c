// SPDX-License-Identifier: MIT
// The walk of a name, one part at a time from a folder handle, and the one rule on the links it
// meets; opening what a walk reached; the names the program gives and shows.
#include "FileLayer.h"

#include "Failures.h"
#include "Gbk.h"
#include "GbkText.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unistd.h>
#include <vector>

namespace FileLayer {

namespace {

constexpr int kMaxLinks = 40;

std::vector<std::string> PartsOf(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find('/'), path.size());
        if (end > 0)
            parts.emplace_back(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return parts;
}

// The text of the link an O_PATH handle is on.
bool LinkText(const SystemCalls& sys, int link, std::string& text) {
    char buffer[PATH_MAX];
    const ssize_t length = sys.readlinkat(link, "", buffer, sizeof buffer);
    if (length < 0)
        return false;
    if (static_cast<std::size_t>(length) >= sizeof buffer)
        return Fail(ENAMETOOLONG);
    text.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

// Whether nobody but the program's user and the superuser can write the folder with this status:
// its owner is one of them (an owner can always give itself the right), and neither its group
// nor others may write it.
bool OnlyUserAndSuperuserWrite(const struct stat& folder) {
    return (folder.st_uid == geteuid() || folder.st_uid == 0) && (folder.st_mode & 022) == 0;
}

// The link rule: a link in `folder`, with status `link`, leading to `end`, is followed when
// whoever could have made it could already reach what it leads to (the program's user, the
// superuser, or the owner of its end), or when it sits in a folder nobody else can write.
bool MayFollow(const SystemCalls& sys, int folder, const struct stat& link, const Reached& end) {
    const uid_t maker = link.st_uid;
    if (maker == geteuid() || maker == 0 || (end.Exists() && end.info.st_uid == maker))
        return true;
    struct stat info;
    const int looked = folder == AT_FDCWD ? sys.lstat(".", &info) : sys.fstat(folder, &info);
    return looked == 0 && OnlyUserAndSuperuserWrite(info);
}

// Walks `path` from the folder `start` one part at a time. A link on the way (and the last
// part, when `followLast`) is followed only under the link rule; `links` counts those
// followed. False with errno when the name leads nowhere or is refused.
bool Walk(const SystemCalls& sys, int start, std::string_view path, bool followLast, int& links,
          Reached& reached) {
    Handle owned;
    int at = start;
    if (path.starts_with('/')) {
        owned = Handle(sys, sys.openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0));
        if (!owned.IsOpen())
            return false;
        at = owned.Get();
    }
    std::vector<std::string> parts = PartsOf(path);
    if (parts.empty())
        parts.emplace_back(".");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        Handle object(sys, sys.openat(at, parts[i].c_str(), O_PATH | O_NOFOLLOW, 0));
        struct stat info {};
        if (object.IsOpen() && sys.fstat(object.Get(), &info) != 0)
            return false;
        if (object.IsOpen() && S_ISLNK(info.st_mode) && (followLast || !last)) {
            if (++links > kMaxLinks)
                return Fail(ELOOP);
            std::string text;
            if (!LinkText(sys, object.Get(), text))
                return false;
            Reached end;
            if (!Walk(sys, at, text, true, links, end))
                return false;
            if (!MayFollow(sys, at, info, end))
                return Fail(EACCES);
            if (last) {
                reached = std::move(end);
                return true;
            }
            if (!end.Exists())
                return Fail(ENOENT);
            object = std::move(end.object);
            info = end.info;
        }
        if (!object.IsOpen() && !(last && errno == ENOENT))
            return false;
        if (last) {
            // The folder handle outlives this walk: one borrowed from the caller is opened anew.
            if (!owned.IsOpen())
                owned = Handle(sys, at == AT_FDCWD ? AT_FDCWD
                                                   : sys.openat(at, ".", O_PATH | O_DIRECTORY, 0));
            if (!owned.IsOpen())
                return false;
            reached.folder = std::move(owned);
            reached.leaf = parts[i];
            reached.object = std::move(object);
            reached.info = info;
            return true;
        }
        if (!S_ISDIR(info.st_mode))
            return Fail(ENOTDIR);
        owned = std::move(object);
        at = owned.Get();
    }
    return true;
}

} // namespace

[[noreturn]] void Raise(int error, const fs::path& name) {
    CFileException::ThrowOsError(error, name.empty() ? GbkText() : DisplayName(name));
}

[[noreturn]] void Raise(const fs::path& name) {
    Raise(errno, name);
}

bool Fail(int error) {
    errno = error;
    return false;
}

std::string HandleName(int fd) {
    return std::string(kHandleFolder) + std::to_string(fd);
}

std::optional<struct stat> Look::Status(int fd) const {
    struct stat info;
    if (Calls().fstat(fd, &info) != 0)
        return std::nullopt;
    return info;
}

std::optional<FileIdentity> Look::Version(int fd) const {
    const std::optional<struct stat> info = Status(fd);
    return info ? std::optional(IdentityOf(*info)) : std::nullopt;
}

bool Resolve(const SystemCalls& sys, const fs::path& name, bool followLast, bool withFolder,
             Reached& reached) {
    if (name.empty())
        return Fail(ENOENT);
    int links = 0;
    // A folder the program holds (its own, or a working folder too deep to be named) is named
    // through its handle, and the rest of the name is walked from that handle.
    int start = AT_FDCWD;
    fs::path path = name;
    if (std::string_view text = name.native(); text.starts_with(kHandleFolder)) {
        const std::string_view rest = text.substr(kHandleFolder.size());
        const std::size_t digits = std::min(rest.find('/'), rest.size());
        if (digits > 0 && digits < 10 &&
            rest.substr(0, digits).find_first_not_of("0123456789") == std::string_view::npos) {
            start = std::stoi(std::string(rest.substr(0, digits)));
            path = fs::path(std::string(rest.substr(std::min(digits + 1, rest.size()))));
        }
    }
    const std::string& text = path.native();
    // A link on the way, or a system without openat2: part by part.
    const auto walkInstead = [] {
        return errno == ELOOP || errno == ENOSYS || errno == EXDEV || errno == EAGAIN;
    };
    const fs::path leaf = path.filename();
    if (leaf.empty() || leaf == "." || leaf == "..")
        return Walk(sys, start, text, followLast, links, reached);
    Handle folder;
    if (withFolder) {
        const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
        folder = Handle(sys, sys.openNoLinks(start, parent.c_str(), O_PATH | O_DIRECTORY));
        if (!folder.IsOpen())
            return walkInstead() ? Walk(sys, start, text, followLast, links, reached) : false;
    }
    Handle object(sys, withFolder ? sys.openat(folder.Get(), leaf.c_str(), O_PATH | O_NOFOLLOW, 0)
                                  : sys.openNoLinks(start, text.c_str(), O_PATH | O_NOFOLLOW));
    if (!object.IsOpen() && !withFolder && walkInstead())
        return Walk(sys, start, text, followLast, links, reached);
    if (!object.IsOpen() && !(withFolder && errno == ENOENT))
        return false;
    struct stat info {};
    if (object.IsOpen() && sys.fstat(object.Get(), &info) != 0)
        return false;
    if (object.IsOpen() && S_ISLNK(info.st_mode) && followLast)
        return withFolder ? Walk(sys, folder.Get(), leaf.native(), true, links, reached)
                          : Walk(sys, start, text, true, links, reached);
    reached.folder = std::move(folder);
    reached.leaf = leaf.native();
    reached.object = std::move(object);
    reached.info = info;
    return true;
}

int RefusalOf(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
}

int OpenReached(const SystemCalls& sys, const Reached& reached, int flags) {
    errno = !reached.Exists() ? ENOENT : RefusalOf(reached.info);
    if (errno != 0)
        return -1;
    // No write bit, no write: for the superuser too, whom the system lets write anything.
    if ((flags & (O_WRONLY | O_RDWR)) != 0 && (reached.info.st_mode & 0222) == 0) {
        errno = EACCES;
        return -1;
    }
    return sys.open(HandleName(reached.object.Get()).c_str(), flags | O_NONBLOCK | O_NOCTTY, 0);
}

int OpenRegular(const SystemCalls& sys, const fs::path& name, int flags, std::uint64_t* length) {
    Reached reached;
    if (!Resolve(sys, name, true, (flags & O_CREAT) != 0, reached))
        return -1;
    if (!reached.Exists() && (flags & O_CREAT)) {
        if (length)
            *length = 0;
        return sys.openat(reached.folder.Get(), reached.leaf.c_str(),
                          flags | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    }
    const int fd = OpenReached(sys, reached, flags & ~O_CREAT);
    if (fd >= 0 && length)
        *length = static_cast<std::uint64_t>(reached.info.st_size);
    return fd;
}

bool IsUserOrSuperuser(uid_t owner) {
    return owner == geteuid() || owner == 0;
}

bool Trusted(const Reached& reached) {
    const Look look;
    const SystemCalls& sys = look.Calls();
    if (!reached.Exists() || !S_ISREG(reached.info.st_mode) ||
        !IsUserOrSuperuser(reached.info.st_uid))
        return false;
    // Up from the file's folder to the root: no folder on the way may let another user put
    // something else under the names below it. A folder others may write still keeps what the
    // user or the superuser owns there when it is sticky (as /tmp is).
    uid_t below = reached.info.st_uid;
    Handle folder(sys, sys.openat(reached.folder.Get(), ".", O_PATH | O_DIRECTORY, 0));
    for (int depth = 0; folder.IsOpen() && depth < 4096; ++depth) {
        const std::optional<struct stat> info = look.Status(folder.Get());
        if (!info)
            return false;
        const bool stickyKeepsIt = (info->st_mode & S_ISVTX) != 0 && IsUserOrSuperuser(below);
        if (!IsUserOrSuperuser(info->st_uid) || ((info->st_mode & 022) != 0 && !stickyKeepsIt))
            return false;
        Handle parent(sys, sys.openat(folder.Get(), "..", O_PATH | O_DIRECTORY, 0));
        const std::optional<struct stat> above =
            parent.IsOpen() ? look.Status(parent.Get()) : std::nullopt;
        if (!above)
            return false;
        if (above->st_dev == info->st_dev && above->st_ino == info->st_ino)
            return true; // the root
        below = info->st_uid;
        folder = std::move(parent);
    }
    return false;
}

} // namespace FileLayer

using namespace FileLayer;

namespace {

// The folders the program holds, by the name /proc gives their handles, with the full path each
// was opened at: the one the user knows, which a report or a note names. It is never destroyed,
// as a folder held by an object that outlives it (the application's, destroyed after every
// static of this file) still takes its name out at its end.
std::map<std::string, fs::path>& HeldFolderPaths() {
    static auto* const paths = new std::map<std::string, fs::path>;
    return *paths;
}

} // namespace

CHeldFolder CHeldFolder::WorkingDirectory() {
    CHeldFolder held;
    const fs::path opened = FullPathOf(".").parent_path();
    held.m_fd = Sys().openat(AT_FDCWD, ".", O_PATH | O_DIRECTORY, 0);
    if (held.m_fd < 0)
        Raise(opened);
    held.m_path = fs::path(HandleName(held.m_fd));
    // A folder too deep to be named keeps the name of its handle.
    if (opened.is_absolute())
        HeldFolderPaths()[held.m_path.native()] = opened;
    return held;
}

CHeldFolder::~CHeldFolder() {
    if (m_fd >= 0) {
        HeldFolderPaths().erase(m_path.native());
        Sys().close(m_fd);
    }
}

CHeldFolder::CHeldFolder(CHeldFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

CHeldFolder& CHeldFolder::operator=(CHeldFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            HeldFolderPaths().erase(m_path.native());
            Sys().close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

std::optional<fs::path> TrustedName(const fs::path& name) {
    const Look look;
    Reached reached;
    if (!Resolve(look.Calls(), name, true, true, reached) || !Trusted(reached))
        return std::nullopt;
    // What the system names the file now: nobody else can change the names on the way.
    char buffer[PATH_MAX];
    const ssize_t length = look.Calls().readlinkat(
        AT_FDCWD, HandleName(reached.object.Get()).c_str(), buffer, sizeof buffer);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer && buffer[0] == '/')
        return fs::path(std::string(buffer, static_cast<std::size_t>(length)));
    // Too deep to be named: the name walked from a folder the program holds is as stable.
    if (name.native().starts_with(kHandleFolder))
        return name;
    return std::nullopt;
}

bool NameTaken(const fs::path& name) {
    struct stat info;
    return Sys().lstat(name.c_str(), &info) == 0;
}

fs::path GetCurrentDirectory() {
    char buffer[PATH_MAX];
    if (Sys().getcwd(buffer, sizeof buffer))
        return buffer;
    // Deeper than a path can name: a handle on the folder names it through /proc.
    const int fd = Sys().open(".", O_PATH | O_DIRECTORY, 0);
    if (fd < 0)
        Raise(fs::path("."));
    return fs::path(kHandleFolder) / std::to_string(fd);
}

fs::path FullPathOf(const fs::path& name) {
    // A name under a folder the program holds is named under the path that folder was opened
    // at, never through the handle, which means nothing to the user or to another process.
    const std::string& text = name.native();
    if (text.starts_with(kHandleFolder)) {
        const std::size_t end = std::min(text.find('/', kHandleFolder.size()), text.size());
        const auto held = HeldFolderPaths().find(text.substr(0, end));
        if (held != HeldFolderPaths().end())
            return fs::path(held->second.native() + text.substr(end));
    }
    if (name.is_absolute())
        return name;
    char buffer[PATH_MAX];
    // Only for reports: a folder too deep to be named leaves the name as it was given.
    return Sys().getcwd(buffer, sizeof buffer) ? fs::path(buffer) / name : name;
}

namespace {

// A name as the user reads it. A name is UTF-8 on this system; one that is not (from an old
// archive, made on Chinese Windows) is GB18030, which the program's text holds as it is, and a
// byte that is neither shows as U+FFFD. Each part is read apart: an old file may lie in a folder
// of today.
GbkText Shown(std::string_view name) {
    GbkText shown;
    while (!name.empty()) {
        const std::size_t end = std::min(name.find('/'), name.size());
        const std::string_view part = name.substr(0, end);
        shown += GbkText::FromUtf8(IsUtf8(part) ? part : GbkToReadableUtf8(part));
        if (end < name.size())
            shown += "/"_gbk;
        name.remove_prefix(std::min(end + 1, name.size()));
    }
    return shown;
}

} // namespace

GbkText DisplayName(const fs::path& name) {
    // A name under a folder the program holds shows that folder as the system names it now.
    const std::string& text = name.native();
    if (text.starts_with(kHandleFolder)) {
        const std::size_t end = std::min(text.find('/', kHandleFolder.size()), text.size());
        char buffer[PATH_MAX];
        const ssize_t length =
            Look().Calls().readlinkat(AT_FDCWD, text.substr(0, end).c_str(), buffer, sizeof buffer);
        if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer && buffer[0] == '/')
            return Shown(std::string(buffer, static_cast<std::size_t>(length)) + text.substr(end));
    }
    return Shown(text);
}
