#pragma once
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "settings/PrivateProfile.h"

namespace tavi::app {

// Moves files of older layouts into place: creates the configuration folder,
// moves "vorn.ini" and "urlfilter.ini" from the program folder into it (the
// old copy is deleted only after the copy succeeded) and renames "vornskin" to
// "skin" when the latter does not exist. Returns what went wrong (nothing is
// fatal).
std::vector<std::string> MoveOldFiles(const AppPaths& paths);

// Copies the shipped defaults (a read-only folder) into a new per-user program
// folder: every file and folder that is not there yet; existing files are kept.
std::vector<std::string> SeedProgramFolder(const std::string& shippedFolder, const std::string& programFolder);

// Creates the configuration folder and the engine's profile folder readable
// by their owner only (0700), as browsers keep their profiles; folders that
// exist already keep their mode. Returns what failed.
std::vector<std::string> CreatePrivateFolders(const AppPaths& paths);

using settings::ReadInternetShortcutUrl;

// The address to open for a command-line or handed-over address: the address
// an Internet shortcut (".url", as a path or a "file://" address) holds, else
// the address itself. Empty when the shortcut holds none.
std::string OpenableAddress(const std::string& address);

}  // namespace tavi::app
