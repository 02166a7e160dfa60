#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvelle::pdf_repair {

// The texts of the links of a generated document, in document order. The
// editor's generator writes a link, and nothing else, as `<a href="...">`
// followed by its escaped text and `</a>`; user text never holds a bare `<`
// or `"`, so the anchors are found by their fixed markup alone.
std::vector<std::string> document_link_texts(std::string_view html);

}  // namespace orvelle::pdf_repair
