// Turns arbitrary bytes, as a server's suggested file name, into the name a
// download is saved under and checks what it guarantees: a single path
// component that is never empty, ".", ".." or hidden, without control
// characters, at most 200 bytes, cut only at character boundaries (valid
// UTF-8 stays valid); and its numbered alternatives stay single components.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "view/Downloads.h"

namespace {

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void CheckName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.front() == '.') std::abort();
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) std::abort();
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string safe = tavi::view::SafeDownloadName(input);
  CheckName(safe);
  if (safe.size() > 200) std::abort();
  if (ValidUtf8(input) && !ValidUtf8(safe)) std::abort();
  if (tavi::view::SafeDownloadName(safe) != safe) std::abort();  // a safe name stays as it is
  const std::string numbered = tavi::view::NumberedName(safe, 12);
  CheckName(numbered);
  const auto path = tavi::view::FreeDownloadPath("/folder", safe, [](const std::string&) { return false; });
  if (!path || *path != "/folder/" + safe) std::abort();
  return 0;
}
