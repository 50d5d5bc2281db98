#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What a desktop browser makes of text handed to it as an address: a host
// (with or without a port or a path) is a web address, an existing local
// path is a file. Everything else is left as it is for the engine to refuse.

namespace tavi::address {

// How local paths are looked up.
struct LocalFiles {
  // True when the path names an existing file or folder.
  std::function<bool(const std::string& path)> exists;
  // The user's home folder, for "~/..." (empty: "~" is not expanded).
  std::string homeFolder;
  // The folder relative paths are taken from (the working folder of a command
  // line); empty: relative paths are not local paths.
  std::string workingFolder;
};

enum class AddressGuess {
  Unchanged,  // a complete address, or text that is neither a host nor a local path
  Web,        // a host: "http://" goes before it
  LocalFile,  // an existing local path: its "file://" address
};

struct CompletedAddress {
  AddressGuess guess = AddressGuess::Unchanged;
  std::string address;
  friend bool operator==(const CompletedAddress&, const CompletedAddress&) = default;
};

// The address the engine is given for `text` (trimmed of white space).
CompletedAddress CompleteAddress(std::string_view text, const LocalFiles& files);

// True for "scheme:" at the start of `text` that names a scheme rather than a
// host with a port ("localhost:8080", "example.com:81/x").
bool HasScheme(std::string_view text);

// A host name, an IPv4 address or a bracketed IPv6 address, with an optional
// ":port", as typed before the path.
bool LooksLikeHost(std::string_view hostAndPort);

// The "file://" address of an absolute local path, with the bytes an address
// cannot hold percent-encoded.
std::string FileAddress(std::string_view absolutePath);

// The local path of a "file://" address (percent-decoded, "localhost" host
// allowed) or of an absolute path; nothing for anything else.
std::optional<std::string> LocalPathOf(std::string_view address);

// `path` made absolute against `base` with "." and ".." steps removed.
std::string NormalisePath(std::string_view path, std::string_view base);

// True when `text` begins with "javascript:" in any case of its letters (a
// scheme name has no case).
bool IsScriptAddress(std::string_view text);

}  // namespace tavi::address
