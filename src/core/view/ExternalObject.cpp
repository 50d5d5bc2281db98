/*
 * Dispatches calls that page script makes on the external object to three actions: adding a
 * favorite, a proxy or filter lines. Invoke resolves the name and refuses when the main-frame
 * check reports no frame. It then checks the argument count and types and calls the matching
 * callback held in d_; an unset callback is skipped. Filter text is capped in size and line count,
 * shown shortened in a confirmation question and, if the user agrees, added.
 */
#include "view/ExternalObject.h"

#include <cmath>
#include <optional>

#include "base/Text.h"
#include "view/PageRequests.h"
#include "commands/MessageId.h"

namespace tavi::view {

ExternalMethod ResolveExternalName(std::string_view name) {
  // Only addFavorite matches in any letter case; the other two names must match exactly.
  if (base::EqualsIgnoreCase(name, "addFavorite")) return ExternalMethod::AddFavorite;
  if (name == "addProxy") return ExternalMethod::AddProxy;
  if (name == "addFilter") return ExternalMethod::AddFilter;
  return ExternalMethod::None;
}

namespace {

const std::string* AsText(const ExternalValue& v) { return std::get_if<std::string>(&v); }

// A 16-bit integer argument: a whole number in range (a numeric string is
// taken as the automation layer would convert it).
std::optional<int> AsShort(const ExternalValue& v) {
  double d = 0;
  if (const double* n = std::get_if<double>(&v)) {
    d = *n;
  } else if (const std::string* s = std::get_if<std::string>(&v)) {
    const std::string_view t = base::TrimWhite(*s);
    // Six characters are enough for "-32768". The limit also keeps value far from overflow; larger
    // values fail the range check below.
    if (t.empty() || t.size() > 6) return std::nullopt;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    long value = 0;
    for (; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      value = value * 10 + (t[i] - '0');
    }
    // Only digits are accepted, with no decimal point or exponent, so the string "1.0" fails while
    // the double 1.0 passes.
    d = static_cast<double>(t[0] == '-' ? -value : value);
  } else {
    return std::nullopt;
  }
  // Fractions, NaN, infinities and values outside -32768..32767 are refused.
  if (!std::isfinite(d) || d != std::trunc(d) || d < -32768 || d > 32767) return std::nullopt;
  return static_cast<int>(d);
}

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 character.
std::string_view CutUtf8(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string CapFilterText(std::string_view text) {
  text = CutUtf8(text, kMaxFilterText);
  size_t pos = 0;
  // Skips past kMaxFilterLines - 1 newlines; text with fewer lines is returned whole.
  for (size_t line = 1; line < kMaxFilterLines; ++line) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return std::string(text);
    pos = nl + 1;
  }
  const size_t nl = text.find('\n', pos);
  // Otherwise the text ends before the next newline, keeping kMaxFilterLines lines.
  return std::string(nl == std::string_view::npos ? text : text.substr(0, nl));
}

std::string FilterQuestion(const std::string& question796, std::string_view cappedText) {
  std::string shown;
  size_t pos = 0;
  // pos <= size lets a trailing newline yield a final empty piece. After the last piece pos
  // becomes size + 1 and the loop ends.
  for (size_t line = 0; pos <= cappedText.size(); ++line) {
    // A "..." line stands for every line beyond kShownFilterLines, and is added only when more
    // lines remain.
    if (line == kShownFilterLines) {
      shown += "\n...";
      break;
    }
    size_t nl = cappedText.find('\n', pos);
    if (nl == std::string_view::npos) nl = cappedText.size();
    std::string_view piece = cappedText.substr(pos, nl - pos);
    if (line > 0) shown += '\n';
    // A long line is cut to kShownLineLength bytes at a character boundary and marked with "...".
    if (piece.size() > kShownLineLength) {
      shown += CutUtf8(piece, kShownLineLength);
      shown += "...";
    } else {
      shown += piece;
    }
    pos = nl + 1;
  }
  return question796 + "\n" + shown;
}

bool ExternalObject::Invoke(std::string_view name, const std::vector<ExternalValue>& args) {
  const ExternalMethod method = ResolveExternalName(name);
  if (method == ExternalMethod::None) return false;
  // An unset mainFrameExists counts as a frame being present.
  if (d_.mainFrameExists && !d_.mainFrameExists()) return false;
  switch (method) {
    case ExternalMethod::AddFavorite: {
      if (args.empty() || args.size() > 2) return false;
      const std::string* url = AsText(args[0]);
      if (!url) return false;
      // With one argument the url doubles as the title.
      const std::string* title = args.size() == 2 ? AsText(args[1]) : url;
      if (!title) return false;
      if (d_.addFavorite) d_.addFavorite(*url, *title);
      return true;
    }
    case ExternalMethod::AddProxy: {
      if (args.size() != 4) return false;
      const std::string* proxyName = AsText(args[0]);
      const std::string* address = AsText(args[1]);
      const std::optional<int> speed = AsShort(args[2]);
      const std::optional<int> kind = AsShort(args[3]);
      if (!proxyName || !address || !speed || !kind) return false;
      if (d_.addProxy) d_.addProxy(*proxyName, *address, *speed, *kind);
      return true;
    }
    case ExternalMethod::AddFilter: {
      if (args.empty() || args.size() > 2) return false;
      const std::string* text = AsText(args[0]);
      if (!text) return false;
      int kind = 1;
      if (args.size() == 2) {
        const std::optional<int> k = AsShort(args[1]);
        if (!k) return false;
        kind = *k;
      }
      const std::string capped = CapFilterText(*text);
      const std::string question = FilterQuestion(d_.message ? d_.message(messages::kAddFiltersQuestion) : std::string(), capped);
      // Returns true even when the user declines or no confirm callback is set: the call itself
      // was valid, and nothing is added.
      if (!d_.confirm || !d_.confirm(question)) return true;
      // Empty text is confirmed but adds nothing.
      if (capped.empty()) return true;
      // Passes whether kind is 1, the default when no second argument is given.
      if (d_.addFilterLines) d_.addFilterLines(kind == 1, capped);
      return true;
    }
    case ExternalMethod::None: break;
  }
  return false;
}

}  // namespace tavi::view
