// SPDX-License-Identifier: MIT
// safe_open.h - opening the folders and files a run writes into, following no
// link that somebody else could have put in the way.
#pragma once

#include <string>
#include <sys/stat.h>

namespace nebulark::detail {

// Whether anybody but a folder's owner may create or remove names in it: by
// the others' bits, by the group's bits (unless the group is the owner's own
// private group, of the same name and no other member) or by an ACL.
bool others_may_write(int folder_fd, const struct stat& folder);

// The folder `path` as an open descriptor (O_DIRECTORY, close-on-exec), made
// first (with every missing folder above it) when `create` is set. Every
// component is opened by itself, relative to the one before, and a link is
// followed only where nobody but the folder's owner could have put it: a link
// in a folder that others may write in must belong to the user or to the
// folder's owner, as the kernel's protected_symlinks would have it whatever
// its setting. -1 with the reason in `why` otherwise.
int open_folder(const std::string& path, bool create, std::string& why);

// The file `path` opened for writing (created, or emptied), by the same rules
// for the folders on its way and for a link at its own name. A named pipe is
// opened without waiting for a reader: with none, it is refused. -1 with the
// reason in `why`.
int open_output_file(const std::string& path, std::string& why);

}  // namespace nebulark::detail
