#pragma once

#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

namespace orvelle::pdf_repair {

// Gives each link annotation that has no description one (Contents): the
// text of its link, else its address. `link_texts` are the document's link
// texts in order; they are paired with the Link elements of the structure
// only when both count the same, since a link that the renderer left out
// would shift every later pairing.
void describe_links(QPDF& pdf, const std::vector<std::string>& link_texts);

}  // namespace orvelle::pdf_repair
