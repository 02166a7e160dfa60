#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <string>

namespace orvelle::pdf_check {

// A stream's data after its filters, read no further than a limit, so that a
// small compressed stream that inflates to gigabytes costs no more than the
// limit.
struct DecodedData {
  std::string bytes;
  bool complete = true;  // false when the data went on beyond the limit
};

// Throws when the stream's filters cannot be applied, as qpdf's own reading
// does.
DecodedData decode_stream(QPDFObjectHandle stream, std::size_t limit);

// The content of a page or form: a stream, or an array of streams joined as
// qpdf joins them, with a newline after each.
DecodedData decode_content(QPDFObjectHandle contents, std::size_t limit);

}  // namespace orvelle::pdf_check
