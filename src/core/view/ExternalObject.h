#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavi::view {

// The methods a page reaches as `window.external`.
enum class ExternalMethod { None, AddFavorite, AddProxy, AddFilter };

// A method name as a page spells it: "addFavorite" in any case, "addProxy"
// and "addFilter" exactly; anything else is no method.
ExternalMethod ResolveExternalName(std::string_view name);

// One argument of a page's call, as the script passed it. Undefined and null
// arrive as std::monostate; objects and arrays as std::monostate too.
using ExternalValue = std::variant<std::monostate, bool, double, std::string>;

// Limits on what a page may hand to addFilter: text past kMaxFilterText bytes
// and lines past kMaxFilterLines are dropped before the question is asked, and
// the question shows at most kShownFilterLines lines of kShownLineLength bytes.
inline constexpr std::size_t kMaxFilterText = 256 * 1024;
inline constexpr std::size_t kMaxFilterLines = 1000;
inline constexpr std::size_t kShownFilterLines = 30;
inline constexpr std::size_t kShownLineLength = 200;

// The text addFilter adds after the caps: at most kMaxFilterText bytes (cut
// at a UTF-8 character boundary) and kMaxFilterLines lines.
std::string CapFilterText(std::string_view text);
// The question asked before adding: message 796, a line feed, then the
// (capped) text as shown: long lines cut, lines past kShownFilterLines left
// out with a last line "...".
std::string FilterQuestion(const std::string& question796, std::string_view cappedText);

// The program-wide object behind `window.external`: it checks the calls of
// pages and hands them to the lists that keep favorites, proxies and filters.
class ExternalObject {
 public:
  struct Deps {
    // False while the main frame is not there (calls then do nothing).
    std::function<bool()> mainFrameExists;
    // A numbered message of the language pack.
    std::function<std::string(int)> message;
    // OK/Cancel question; true on OK.
    std::function<bool(const std::string&)> confirm;
    // The Add Favorite dialog for an address and title.
    std::function<void(const std::string& url, const std::string& title)> addFavorite;
    // Adds a proxy from a page (its category by `kind`).
    std::function<void(const std::string& name, const std::string& address, int speed, int kind)> addProxy;
    // Adds lines to the popup list (`popupList`) or the content-filter list;
    // returns how many were new.
    std::function<std::size_t(bool popupList, std::string_view text)> addFilterLines;
  };

  explicit ExternalObject(Deps deps) : d_(std::move(deps)) {}

  // A page's call of `name` with `args` (in script order). Unknown names,
  // wrong argument counts and wrong argument types do nothing. Returns true
  // when the call was taken (a known name with arguments it accepts).
  bool Invoke(std::string_view name, const std::vector<ExternalValue>& args);

 private:
  Deps d_;
};

}  // namespace tavi::view
