#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf_check/pdf_facts.hpp"

namespace orvelle::pdf_check {

// Whether a font dictionary carries its glyphs and a way back to Unicode.
FontUse describe_font(QPDFObjectHandle font, std::size_t page);

}  // namespace orvelle::pdf_check
