#pragma once
#include <string>
#include <string_view>

// Text helpers every subsystem shares. Case folding is ASCII only: names,
// keys and schemes compare without regard to the case of A-Z, and every other
// byte (UTF-8 included) compares exactly.

namespace tavi::base {

constexpr char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerAscii(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept;
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) noexcept;

// White space as the C library's isspace sees it in the "C" locale.
constexpr bool IsWhite(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
std::string_view TrimWhite(std::string_view text) noexcept;
std::string_view TrimLeftWhite(std::string_view text) noexcept;

}  // namespace tavi::base
