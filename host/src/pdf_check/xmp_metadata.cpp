/*
 * Reads the PDF/UA part and the document title from an XMP packet, using GLib's GMarkup parser
 * with callbacks that feed an XmpReader. The reader keeps a stack of open elements, each with the
 * namespace prefixes it declared. It resolves element and attribute names against that stack and
 * collects the text between tags. The title is the x-default rdf:li inside dc:title if there is
 * one, otherwise the first entry. A packet that does not parse, or that nests past kMaxXmpDepth,
 * gives statements marked unread.
 */
#include "pdf_check/xmp_metadata.hpp"

#include <glib.h>

#include <map>
#include <vector>

namespace orvelle::pdf_check {
namespace {

constexpr std::string_view kPdfUaNamespace = "http://www.aiim.org/pdfua/ns/id/";
constexpr std::string_view kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// A name as its namespace URI plus its local part, so prefixes bound to the same URI compare
// equal.
struct QualifiedName {
  std::string space;
  std::string local;
  bool is(std::string_view wanted_space, std::string_view wanted_local) const {
    return space == wanted_space && local == wanted_local;
  }
};

// What one open element declared and is.
struct Frame {
  std::map<std::string, std::string> prefixes;
  QualifiedName name;
};

class XmpReader {
 public:
  XmpStatements take() {
    // Takes the first entry, replaces it with an x-default entry when one comes, and stops there.
    // For example, entries [pl, x-default] give the second.
    for (const auto& entry : title_entries_) {
      if (!statements_.title || entry.is_default) statements_.title = entry.text;
      if (entry.is_default) break;
    }
    return std::move(statements_);
  }

  // False when the packet nests deeper than any real one: reading stops.
  bool start(const char* element, const char** names, const char** values) {
    // Returning false makes on_start set an error, which ends the parse.
    if (frames_.size() >= kMaxXmpDepth) return false;
    Frame frame;
    // Declarations are stored before the name is resolved, so an element can use a prefix it
    // declares itself.
    for (std::size_t i = 0; names[i]; ++i) {
      const std::string_view name = names[i];
      if (name == "xmlns") frame.prefixes[""] = values[i];
      if (name.starts_with("xmlns:")) frame.prefixes[std::string(name.substr(6))] = values[i];
    }
    frames_.push_back(std::move(frame));
    frames_.back().name = resolve(element);
    for (std::size_t i = 0; names[i]; ++i) {
      // The part may come as an attribute; if it is also written as element text, end() overwrites
      // it with that text.
      if (resolve(names[i]).is(kPdfUaNamespace, "part")) statements_.pdfua_part = values[i];
    }
    // text_ is cleared at every start and end. An element with children therefore keeps only the
    // text after its last child.
    text_.clear();
    title_entry_is_default_ = false;
    // A counter rather than a flag, so nested dc:title elements keep in_title true until the outer
    // one closes.
    if (frames_.back().name.is(kDublinCoreNamespace, "title")) ++open_titles_;
    if (in_title() && frames_.back().name.is(kRdfNamespace, "li")) {
      for (std::size_t i = 0; names[i]; ++i) {
        // xml:lang is matched by its literal name, not resolved through the prefix stack.
        if (std::string_view(names[i]) == "xml:lang" && std::string_view(values[i]) == "x-default") {
          title_entry_is_default_ = true;
        }
      }
    }
    return true;
  }

  void end() {
    if (frames_.empty()) return;
    const auto& name = frames_.back().name;
    if (name.is(kPdfUaNamespace, "part")) statements_.pdfua_part = text_;
    // Only rdf:li elements inside an open dc:title become title entries, in document order.
    if (name.is(kRdfNamespace, "li") && in_title()) title_entries_.push_back({title_entry_is_default_, text_});
    if (name.is(kDublinCoreNamespace, "title")) --open_titles_;
    frames_.pop_back();
    text_.clear();
  }

  void text(const char* text, gsize length) { text_.append(text, length); }

  std::size_t depth() const { return frames_.size(); }

 private:
  // Unprefixed names, attributes included, resolve through the default namespace. An undeclared
  // prefix gives an empty space, so no match succeeds.
  QualifiedName resolve(std::string_view name) const {
    const auto colon = name.find(':');
    const std::string prefix(colon == std::string_view::npos ? "" : name.substr(0, colon));
    const std::string local(colon == std::string_view::npos ? name : name.substr(colon + 1));
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
      const auto found = frame->prefixes.find(prefix);
      if (found != frame->prefixes.end()) return {found->second, local};
    }
    return {"", local};
  }

  bool in_title() const { return open_titles_ > 0; }

  XmpStatements statements_;
  std::vector<Frame> frames_;
  std::string text_;
  bool title_entry_is_default_ = false;
  std::size_t open_titles_ = 0;  // dc:title elements open
  struct TitleEntry {
    bool is_default;
    std::string text;
  };
  std::vector<TitleEntry> title_entries_;
};

// GMarkup callbacks; the reader travels as user data and is cast back in each one.
void on_start(GMarkupParseContext*, const char* element, const char** names, const char** values, gpointer reader,
              GError** error) {
  if (!static_cast<XmpReader*>(reader)->start(element, names, values)) {
    g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "nested too deep");
  }
}

void on_end(GMarkupParseContext*, const char*, gpointer reader, GError**) { static_cast<XmpReader*>(reader)->end(); }

void on_text(GMarkupParseContext*, const char* text, gsize length, gpointer reader, GError**) {
  static_cast<XmpReader*>(reader)->text(text, length);
}

}  // namespace

XmpStatements read_xmp_statements(std::string_view packet) {
  static const GMarkupParser parser = {on_start, on_end, on_text, nullptr, nullptr};
  XmpReader reader;
  // CDATA sections reach on_text as ordinary text.
  GMarkupParseContext* context = g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &reader, nullptr);
  GError* error = nullptr;
  // end_parse runs only after a successful parse and reports elements left unclosed, so a
  // truncated packet is not well formed.
  const bool well_formed =
      g_markup_parse_context_parse(context, packet.data(), static_cast<gssize>(packet.size()), &error) &&
      g_markup_parse_context_end_parse(context, &error);
  // Tells the depth error apart from other invalid content by the depth the reader reached.
  const bool too_deep =
      error && g_error_matches(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT) && reader.depth() >= kMaxXmpDepth;
  g_clear_error(&error);
  g_markup_parse_context_free(context);
  XmpStatements unread;
  unread.reading = too_deep ? XmpStatements::Reading::TooDeep : XmpStatements::Reading::NotWellFormed;
  return well_formed ? reader.take() : unread;
}

}  // namespace orvelle::pdf_check
