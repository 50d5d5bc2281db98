/*
 * Prepares the per-user folders before the stores open and maps a handed-over shortcut to the
 * address it holds. SeedProgramFolder fills a new program folder from the shipped defaults,
 * CreatePrivateFolders makes the configuration and profile folders, and MoveOldFiles brings files
 * of older layouts into place. Every folder function uses the error-code overloads of
 * std::filesystem, so nothing throws. Each failure is collected as a line of text, and the work
 * goes on where it can.
 */
#include "app/FolderSetup.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "address/EngineAddress.h"
#include "base/Text.h"

namespace fs = std::filesystem;

namespace tavi::app {

namespace {

constexpr const char* kShippedOnlyFolder = "icons";

// Copy, then delete: the old file is removed only after copy_file returned true. A file of the
// same name already in the configuration folder is overwritten by the one from the program folder.
void MoveIntoConfig(const AppPaths& paths, const char* name, std::vector<std::string>& problems) {
  std::error_code ec;
  const fs::path from = fs::path(paths.programFolder) / name;
  // A missing source, or a folder with that name, is not a problem: there is simply nothing to
  // move.
  if (!fs::is_regular_file(from, ec)) return;
  const fs::path to = fs::path(paths.configFolder) / name;
  if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
    fs::remove(from, ec);
  } else {
    problems.push_back("cannot move " + from.string() + ": " + ec.message());
  }
}

}  // namespace

std::vector<std::string> MoveOldFiles(const AppPaths& paths) {
  std::vector<std::string> problems;
  std::error_code ec;
  fs::create_directories(paths.configFolder, ec);
  if (ec) problems.push_back("cannot create " + paths.configFolder + ": " + ec.message());
  MoveIntoConfig(paths, "vorn.ini", problems);
  MoveIntoConfig(paths, "urlfilter.ini", problems);
  const fs::path oldSkin = fs::path(paths.programFolder) / "vornskin";
  const fs::path skin = fs::path(paths.skinFolder).parent_path();
  // The old skin folder is renamed only when the new one is missing, so a skin folder that is
  // already in place is never replaced.
  if (fs::is_directory(oldSkin, ec) && !fs::exists(skin, ec)) {
    fs::rename(oldSkin, skin, ec);
    if (ec) problems.push_back("cannot rename " + oldSkin.string() + ": " + ec.message());
  }
  return problems;
}

std::vector<std::string> SeedProgramFolder(const std::string& shippedFolder, const std::string& programFolder) {
  std::vector<std::string> problems;
  std::error_code ec;
  fs::create_directories(programFolder, ec);
  if (ec) {
    problems.push_back("cannot create " + programFolder + ": " + ec.message());
    return problems;
  }
  // Without shipped defaults there is nothing to seed and nothing to report.
  if (!fs::is_directory(shippedFolder, ec)) return problems;
  const fs::path root(shippedFolder);
  // An iteration error ends the loop and is reported once after it, as "cannot read".
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), root, ec);
    if (ec) break;
    // The program's icons are installed for the desktop, not copied per user.
    if (rel == kShippedOnlyFolder) {
      // Only the top-level "icons" entry equals rel, and disable_recursion_pending keeps the
      // iterator out of its contents.
      it.disable_recursion_pending();
      continue;
    }
    const fs::path target = fs::path(programFolder) / rel;
    std::error_code e2;
    if (it->is_directory(e2)) {
      fs::create_directories(target, e2);
    } else if (it->is_regular_file(e2) && !fs::exists(target, e2)) {
      fs::copy_file(it->path(), target, e2);
      // Shipped files are read-only; the user's copies must be writable.
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, e2);
    }
    if (e2) problems.push_back("cannot copy " + it->path().string() + ": " + e2.message());
  }
  if (ec) problems.push_back("cannot read " + shippedFolder + ": " + ec.message());
  return problems;
}

std::vector<std::string> CreatePrivateFolders(const AppPaths& paths) {
  std::vector<std::string> problems;
  for (const std::string& folder : {paths.configFolder, paths.profileFolder}) {
    std::error_code ec;
    // An existing folder is skipped, so its mode stays as the user set it.
    if (fs::exists(folder, ec)) continue;
    fs::create_directories(folder, ec);
    // replace, not add: a newly created folder ends with owner read, write and search only.
    if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) problems.push_back("cannot create " + folder + ": " + ec.message());
  }
  return problems;
}

std::string OpenableAddress(const std::string& address) {
  const std::optional<std::string> path = address::LocalPathOf(address);
  if (!path || !base::EndsWithIgnoreCase(*path, ".url")) return address;
  return ReadInternetShortcutUrl(*path);
}

}  // namespace tavi::app
