#include "records/record_writing.hpp"

namespace orvelle {
namespace {

void write_strings(json::Writer& writer, const std::vector<std::string>& strings) {
  writer.begin_array();
  for (const auto& text : strings) writer.string(text);
  writer.end_array();
}

void write_metadata(json::Writer& writer, const Metadata& metadata) {
  writer.begin_object();
  writer.key("title");
  writer.string(metadata.title);
  writer.key("language");
  writer.string(metadata.language);
  writer.key("author");
  writer.string(metadata.author);
  writer.key("subject");
  writer.string(metadata.subject);
  writer.key("pdfUa");
  writer.boolean(metadata.pdfUa);
  writer.key("pdfForms");
  writer.boolean(metadata.pdfForms);
  writer.end_object();
}

void write_block(json::Writer& writer, const Block& block) {
  writer.begin_object();
  writer.key("id");
  writer.string(block.id);
  writer.key("type");
  writer.string(block.type);
  writer.key("level");
  writer.unsigned_integer(block.level);
  writer.key("text");
  writer.string(block.text);
  writer.key("textAlign");
  writer.string(block.textAlign);
  writer.key("fontSizePt");
  writer.unsigned_integer(block.fontSizePt);
  writer.key("items");
  write_strings(writer, block.items);
  writer.key("path");
  writer.string(block.path);
  writer.key("alt");
  writer.string(block.alt);
  writer.key("caption");
  writer.string(block.caption);
  writer.key("linkType");
  writer.string(block.linkType);
  writer.key("address");
  writer.string(block.address);
  writer.key("noteText");
  writer.string(block.noteText);
  writer.key("columns");
  write_strings(writer, block.columns);
  writer.key("rows");
  writer.begin_array();
  for (const auto& row : block.rows) write_strings(writer, row);
  writer.end_array();
  writer.end_object();
}

}  // namespace

void write_project(json::Writer& writer, const Project& project) {
  writer.begin_object();
  writer.key("metadata");
  write_metadata(writer, project.metadata);
  writer.key("blocks");
  writer.begin_array();
  for (const auto& block : project.blocks) write_block(writer, block);
  writer.end_array();
  writer.end_object();
}

}  // namespace orvelle
