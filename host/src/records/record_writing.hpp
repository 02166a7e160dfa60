#pragma once

#include <string>
#include <string_view>

#include "json/json_writer.hpp"
#include "records/project.hpp"

namespace orvelle {

// Writes every member of every record, in the order of the record layouts.
void write_project(json::Writer& writer, const Project& project);

}  // namespace orvelle
