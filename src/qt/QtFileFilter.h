#pragma once
#include <QString>
#include <string_view>

namespace tavi::qt {

// A file-dialog filter "Name|*.a;*.b|Name 2|*.*||" as Qt writes it
// ("Name (*.a *.b);;Name 2 (*)"). "*.*" becomes "*": file names here need
// not hold a dot.
QString QtFileFilter(std::string_view filter);

// The last filter of such a text (the "All Files" one), as QtFileFilter
// writes it; empty when there is none.
QString LastQtFileFilter(std::string_view filter);

}  // namespace tavi::qt
