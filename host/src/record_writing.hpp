#pragma once

#include <string>
#include <string_view>

#include "json_writer.hpp"
#include "project.hpp"

namespace orvelle {

// Writes every member of every record, in the records' order.
void write_project(json::Writer& writer, const Project& project);

// A response record (`ExportResponse`, `StorageResponse`) as compact JSON:
// an object with the one member "message".
std::string message_response_json(std::string_view message);

}  // namespace orvelle
