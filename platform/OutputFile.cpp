#include "platform/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "platform/FileOps.h"

namespace kov::platform {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

fs::path FolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a link in folder, owned by linkOwner, is ours to follow: nobody but us (or root)
// can change a folder we or root own without group or other write bits; in a sticky folder
// others can write, but not remove or replace a link we own.
bool LinkTrusted(const struct stat& folder, uid_t linkOwner) {
    const uid_t self = ::geteuid();
    const bool othersWrite = (folder.st_uid != self && folder.st_uid != 0) ||
                             (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!othersWrite) return true;
    return (folder.st_mode & S_ISVTX) != 0 && linkOwner == self;
}

bool NoFileName(const fs::path& target) {
    const std::string text = target.string();
    return text.empty() || text.back() == '/' || !target.has_filename() ||
           target.filename() == "." || target.filename() == "..";
}

// Whether real (the end of the links) is, or would become, one of own's files.
bool IsOwnFile(const fs::path& real, const struct stat* existing, const OwnFiles& own) {
    struct stat folder {};
    const bool folderKnown = ::stat(FolderOf(real).c_str(), &folder) == 0;
    const std::string name = real.filename().string();
    for (const OwnFiles::Place& place : own.places) {
        struct stat ownFolder {};
        if (::stat(place.folder.c_str(), &ownFolder) != 0) continue;
        if (folderKnown && SameFile(folder, ownFolder) && OwnFiles::NameMatches(name, place.stems))
            return true;
        if (existing == nullptr) continue;
        std::error_code ec;
        for (fs::directory_iterator it(place.folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!OwnFiles::NameMatches(it->path().filename().string(), place.stems)) continue;
            struct stat file {};
            if (::stat(it->path().c_str(), &file) == 0 && SameFile(file, *existing)) return true;
        }
    }
    return false;
}

}  // namespace

bool OwnFiles::NameMatches(const std::string& name, const std::vector<std::string>& stems) {
    for (const std::string& stem : stems) {
        if (stem.empty()) continue;
        if (name == stem || name.starts_with(stem + ".") || name.starts_with("." + stem + "."))
            return true;
    }
    return false;
}

OutputTarget InspectOutput(const fs::path& target, const OwnFiles& own) {
    OutputTarget out;
    if (NoFileName(target)) {
        out.result = OutputResult::NoFileName;
        return out;
    }
    fs::path p = target;
    for (int hop = 0;; ++hop) {
        if (hop > kMaxLinkHops) return out;  // a loop: Failed
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) return out;
            break;  // nothing there yet
        }
        if (!S_ISLNK(st.st_mode)) {
            out.exists = true;
            if (S_ISDIR(st.st_mode)) {
                out.result = OutputResult::NoFileName;
                return out;
            }
            break;
        }
        struct stat folder {};
        if (::stat(FolderOf(p).c_str(), &folder) != 0) return out;
        if (!LinkTrusted(folder, st.st_uid)) {
            out.real = p;
            out.result = OutputResult::UnsafeLink;
            return out;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) return out;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    out.real = p;
    if (NoFileName(p)) {
        out.result = OutputResult::NoFileName;
        return out;
    }
    struct stat existing {};
    const bool exists = out.exists && ::stat(p.c_str(), &existing) == 0;
    if (IsOwnFile(p, exists ? &existing : nullptr, own)) {
        out.result = OutputResult::OwnFile;
        return out;
    }
    out.result = OutputResult::Written;
    return out;
}

OutputResult WriteOutputFile(const fs::path& target, const void* data, std::size_t size,
                             const OwnFiles& own, bool replace) {
    return WriteOutputFile(
        target, [data, size](const WriteFunction& write) { return write(data, size); }, own,
        replace);
}

OutputResult WriteOutputFile(const fs::path& target, const FillFunction& fill, const OwnFiles& own,
                             bool replace) {
    const OutputTarget where = InspectOutput(target, own);
    if (where.result != OutputResult::Written) return where.result;
    if (where.exists) {
        if (!replace) return OutputResult::Exists;
        return WriteFileAtomic(where.real, fill) ? OutputResult::Written : OutputResult::Failed;
    }
    // Made anew (never over a file that appeared meanwhile, nor through a link put there).
    switch (WriteNewFile(where.real, fill)) {
        case NewFileResult::Written:
            return OutputResult::Written;
        case NewFileResult::NameTaken:
            return OutputResult::Exists;
        case NewFileResult::Failed:
            break;
    }
    return OutputResult::Failed;
}

}  // namespace kov::platform
