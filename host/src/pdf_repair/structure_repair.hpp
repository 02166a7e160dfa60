#pragma once

#include <qpdf/QPDF.hh>

namespace orvelle::pdf_repair {

// The structure that Chromium's tagged print gives the generated document,
// made what PDF/UA asks for. Each step recognises the shape that the
// generator's markup takes in Chromium's tree and leaves any other shape as
// it is:
// - <figure><img>: a Figure without text alternative around the image's own
//   Figure becomes a Div, so that only the image is a figure, with its Alt;
// - <li>: the item's content beside its Lbl becomes its LBody;
// - the footnotes footer (an H2 and an ordered list, the last block of the
//   document): each entry's body becomes a Note with an ID of its own, and
//   the reference marks in the text, when there is one per note, become
//   Reference elements that name their Note.
// The renderer's object numbers play no part.
void group_outer_figures(QPDF& pdf);
void give_list_items_bodies(QPDF& pdf);
void tag_footnotes(QPDF& pdf);

}  // namespace orvelle::pdf_repair
