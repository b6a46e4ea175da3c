// SPDX-License-Identifier: MIT
// The access a new file grants: the ACLs of the file it stands for, never those its folder
// hands to every file made in it.
#include "FileLayer.h"

#include "Failures.h"

#include <cstring>

namespace FileLayer {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

int AclTag(const std::string& acl, std::size_t at) {
    return static_cast<unsigned char>(acl[at]) | static_cast<unsigned char>(acl[at + 1]) << 8;
}

// An access ACL that grants nothing beyond its owner's read and write until the mode is set: the
// named entries stay, the mask and the others' entry are cleared, and the mode set before the
// rename gives back the owner's, the mask's and the others' permissions.
std::string NarrowedAcl(std::string acl) {
    constexpr std::size_t kHeader = 4, kEntry = 8;
    constexpr int kUserObj = 0x01, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
    bool hasMask = false;
    for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry)
        hasMask = hasMask || AclTag(acl, at) == kMask;
    for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
        const int tag = AclTag(acl, at);
        if (tag == kUserObj || tag == kMask || tag == kOther || (tag == kGroupObj && !hasMask)) {
            acl[at + 2] = static_cast<char>(tag == kUserObj ? 6 : 0);
            acl[at + 3] = 0;
        }
    }
    return acl;
}

// Whether a failed attribute call means only that there is no such attribute, or none at all
// on that file system.
bool NoAttribute(int error) {
    return error == ENODATA || error == ENOTSUP || error == ENOSYS;
}

// The ACL `name` of the file `from`, none when it has none; a failure to read it is raised with
// `fullPath`.
std::optional<std::string> AclOf(int from, const char* name, const fs::path& fullPath) {
    for (;;) {
        ssize_t length = Sys().fgetxattr(from, name, nullptr, 0);
        std::string value(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        if (length >= 0)
            length = Sys().fgetxattr(from, name, value.data(), value.size());
        // Changed in between: asked again.
        if (length < 0 && errno == ERANGE)
            continue;
        if (length < 0 && NoAttribute(errno))
            return std::nullopt;
        if (length < 0)
            Raise(fullPath);
        value.resize(static_cast<std::size_t>(length));
        return value;
    }
}

// Takes the ACL `name` from `to`, when it has one. False when it may not be taken: what the
// folder gave it stays, and it may not grant that.
bool RemoveAcl(int to, const char* name, const fs::path& fullPath) {
    if (Sys().fremovexattr(to, name) == 0 || NoAttribute(errno))
        return true;
    if (errno == EPERM || errno == EACCES)
        return false;
    Raise(fullPath);
}

} // namespace

bool IsAcl(const char* attribute) {
    return std::strcmp(attribute, kAccessAcl) == 0 || std::strcmp(attribute, kDefaultAcl) == 0;
}

bool GiveAcls(int from, int to, const fs::path& fullPath) {
    for (const char* name : {kAccessAcl, kDefaultAcl}) {
        std::optional<std::string> acl = AclOf(from, name, fullPath);
        if (acl) {
            const std::string given = name == kAccessAcl ? NarrowedAcl(std::move(*acl)) : *acl;
            if (Sys().fsetxattr(to, name, given.data(), given.size(), 0) != 0)
                return false;
        } else if (!RemoveAcl(to, name, fullPath)) {
            return false;
        }
    }
    return true;
}

bool GiveNoAcls(int to, const fs::path& fullPath) {
    return RemoveAcl(to, kAccessAcl, fullPath) && RemoveAcl(to, kDefaultAcl, fullPath);
}

} // namespace FileLayer
