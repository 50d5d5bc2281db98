#include "filter/BlockedPopups.h"

#include "filter/PopupSites.h"
#include "commands/MessageId.h"

namespace tavi::filter {
namespace {

// Puts the arguments in place of "%1", "%2", ... (in any order, each marker
// once per occurrence); what is put in is not looked at again, so an
// address may itself hold "%2".
std::string Format(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out.append(*(args.begin() + n));
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

void BlockedPopups::Note(std::string address, std::string_view pageAddress) {
  ++count_;
  lastAddress_ = std::move(address);
  site_ = SiteOfAddress(pageAddress);
}

platform::PopupBarContent BlockedPopups::BarContent(const std::function<std::string(int)>& message) const {
  auto text = [&](int number) { return message ? message(number) : std::string(); };
  platform::PopupBarContent content;
  content.message = count_ > 1 ? Format(text(messages::kPopupBlockedMany), {std::to_string(count_), lastAddress_})
                               : Format(text(messages::kPopupBlockedOne), {lastAddress_});
  content.allowOnce = text(messages::kPopupAllowOnce);
  content.alwaysAllow = text(messages::kPopupAlwaysAllow);
  content.canAllowOnce = !lastAddress_.empty();
  content.canAlwaysAllow = !site_.empty() && !lastAddress_.empty();
  return content;
}

}  // namespace tavi::filter
