/*
 * Loads the printed PDF from memory, adds the title and, for PDF/UA, the structure and link
 * repairs, then writes the PDF back to a string. repair_pdf calls the helpers in a fixed order on
 * one QPDF object. Any qpdf or standard exception while reading, changing or writing becomes the
 * same failure message.
 */
#include "pdf_repair/pdf_repair.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "pdf_repair/link_contents.hpp"
#include "pdf_repair/structure_repair.hpp"
#include "pdf_repair/xmp_packet.hpp"

namespace orvelle::pdf_repair {
namespace {

std::optional<std::string> catalog_language(QPDFObjectHandle catalog) {
  auto language = catalog.getKeyIfDict("/Lang");
  // A missing, non-string or empty Lang gives no language, and the XMP then has no dc:language.
  if (!language.isString() || language.getUTF8Value().empty()) return std::nullopt;
  return language.getUTF8Value();
}

void add_metadata(QPDF& pdf, const RepairRequest& request) {
  auto catalog = pdf.getRoot();
  // XMP already in the file is kept as it is; the title still reaches the document information
  // through set_title.
  if (catalog.hasKey("/Metadata")) return;
  auto stream = pdf.newStream(xmp_packet({request.title, catalog_language(catalog), request.pdf_ua}));
  stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
  stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
  catalog.replaceKey("/Metadata", stream);
}

void set_title(QPDF& pdf, const std::string& title) {
  auto trailer = pdf.getTrailer();
  auto info = trailer.getKeyIfDict("/Info");
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
}

void ask_viewers_for_the_title(QPDF& pdf) {
  auto catalog = pdf.getRoot();
  auto preferences = catalog.getKeyIfDict("/ViewerPreferences");
  if (!preferences.isDictionary()) {
    preferences = QPDFObjectHandle::newDictionary();
    catalog.replaceKey("/ViewerPreferences", preferences);
  }
  preferences.replaceKey("/DisplayDocTitle", QPDFObjectHandle::newBool(true));
}

std::string written(QPDF& pdf, bool pdf_ua) {
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  // The standard that PDF/UA-1 builds on.
  if (pdf_ua) writer.setMinimumPDFVersion("1.7");
  writer.write();
  auto buffer = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

}  // namespace

Result<std::string> repair_pdf(std::string_view pdf_bytes, const RepairRequest& request) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // Without recovery, a damaged file throws here instead of being rebuilt by qpdf, and ends in
    // the failure below.
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("Chromium", pdf_bytes.data(), pdf_bytes.size());
    add_metadata(pdf, request);
    set_title(pdf, request.title);
    ask_viewers_for_the_title(pdf);
    if (request.pdf_ua) {
      // give_list_items_bodies must run before tag_footnotes, which only accepts notes-list
      // entries that already have an LBody.
      group_outer_figures(pdf);
      give_list_items_bodies(pdf);
      tag_footnotes(pdf);
      describe_links(pdf, request.link_texts);
    }
    return written(pdf, request.pdf_ua);
  } catch (const QPDFExc&) {
    return fail("plik PDF jest uszkodzony");
  } catch (const std::exception&) {
    return fail("plik PDF jest uszkodzony");
  }
}

}  // namespace orvelle::pdf_repair
