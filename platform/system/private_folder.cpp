#include "platform/system/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sys {

bool makePrivateFolder(const std::filesystem::path& folder, std::error_code& ec) {
    ec.clear();
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec) return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    // Earlier versions made these folders 0755. One of this user's that nobody else could put
    // anything in is closed now rather than refused, so single-instance keeps working after an
    // update; a link, another user's folder or one others can write to is left to be refused.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
    return true;
}

namespace {

std::optional<std::string> problemOf(const std::filesystem::path& folder, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return folder.string() + " is a symbolic link, not a folder";
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    if (st.st_uid != ::geteuid()) {
        return folder.string() + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return folder.string() + " is open to others (mode " + mode + "; it must be 0700)";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> privateFolderProblem(const std::filesystem::path& folder) {
    struct stat st {};
    // A link is never followed: whoever planted it chose where it leads.
    if (::lstat(folder.c_str(), &st) != 0) return folder.string() + ": " + std::strerror(errno);
    return problemOf(folder, st);
}

int openPrivateFolder(const std::filesystem::path& folder, std::string& problem) {
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    std::optional<std::string> why;
    if (fd < 0) {
        why = privateFolderProblem(folder).value_or(folder.string() + ": " + std::strerror(errno));
    } else if (::fstat(fd, &st) != 0) {
        why = folder.string() + ": " + std::strerror(errno);
    } else {
        why = problemOf(folder, st);
    }
    if (!why) return fd;
    if (fd >= 0) ::close(fd);
    problem = *why;
    return -1;
}

}  // namespace sys
